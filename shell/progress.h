#pragma once
// State of the animated progress control: value between a minimum and a
// maximum, the two bound messages, the moving band. No drawing here; the
// control (ui/ZbProgress) shows this state.
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qd::shell {

class ProgressModel {
public:
    static constexpr int kHeight = 495;         // twips, fixed
    static constexpr int kBandWidth = 12525;    // width of each band picture, twips
    static constexpr int kStep = 100;           // twips per tick
    static constexpr int kOverlap = 120;        // twips the band copies overlap when wrapping
    static constexpr int kPercentWidth = 180;

    ProgressModel();

    int interval() const { return interval_; }
    void set_interval(int ms) { interval_ = ms; }
    bool enabled() const { return enabled_; }
    void set_enabled(bool on) { enabled_ = on; }

    long long value() const { return value_; }
    // Writes the value; when it differs from the current one, the bound check runs.
    void set_value(long long v);
    long long max_value() const { return max_; }
    void set_max_value(long long v) { max_ = v; }
    long long min_value() const { return min_; }
    // Also sets the value to the same number (and so runs the bound check).
    void set_min_value(long long v);
    const std::string& max_message() const { return max_message_; }
    void set_max_message(std::string m) { max_message_ = std::move(m); }
    const std::string& min_message() const { return min_message_; }
    void set_min_message(std::string m) { min_message_ = std::move(m); }

    bool max_message_visible() const { return max_shown_; }
    bool min_message_visible() const { return min_shown_; }

    // Band: positions of the two pictures (twips) and one timer tick.
    int move_left() const { return move_left_; }
    int move2_left() const { return move2_left_; }
    void tick();

    // Widths after a resize to `width` twips.
    struct Layout {
        int picture_width, value_width, percent_left, message_width, height;
    };
    static Layout layout_for(int width);

    // Stored properties: name/value pairs in the order Interval, Value,
    // Enabled, MaxValue, MinValue, MaxMessage, MinMessage, each only when it
    // differs from its default; read back in the same order.
    std::vector<std::pair<std::string, std::string>> write_properties() const;
    void read_properties(const std::map<std::string, std::string>& stored);

private:
    void value_text_changed(long long v);

    int interval_ = 10;
    bool enabled_ = true;
    long long value_ = 0;
    long long max_ = 100;
    long long min_ = 0;
    std::string max_message_ = "MAXIMUM VALUE REACHED";
    std::string min_message_ = "MINIMUM VALUE REACHED";
    bool max_shown_ = false;
    bool min_shown_ = false;
    int move_left_ = 0;
    int move2_left_ = kBandWidth;
};

// One tick of the busy window's counter: the value goes up by one but stays
// below the maximum while the work runs, so the completion message appears
// only when the work ends (the window then sets the value to the maximum).
long long busy_tick(long long value, long long max_value);

}  // namespace qd::shell
