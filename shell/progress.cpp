#include "shell/progress.h"

#include "platform/runtime/numbers.h"

namespace qd::shell {

ProgressModel::ProgressModel() = default;

void ProgressModel::value_text_changed(long long v)
{
    value_ = v;
    if (value_ >= max_) {
        value_ = max_;
        enabled_ = false;
        min_shown_ = false;
        max_shown_ = true;
    }
    if (value_ <= min_) {
        value_ = min_;
        enabled_ = false;
        max_shown_ = false;
        min_shown_ = true;
    }
}

void ProgressModel::set_value(long long v)
{
    if (v != value_) value_text_changed(v);
}

void ProgressModel::set_min_value(long long v)
{
    min_ = v;
    if (v != value_) value_text_changed(v);
}

void ProgressModel::tick()
{
    if (move_left_ < -kBandWidth) move_left_ = move2_left_ + kBandWidth - kOverlap;
    else move_left_ -= kStep;
    if (move2_left_ < -kBandWidth) move2_left_ = move_left_ + kBandWidth - kOverlap;
    else move2_left_ -= kStep;
}

ProgressModel::Layout ProgressModel::layout_for(int width)
{
    return {width, width - kPercentWidth - 200, width - 160, width, kHeight};
}

std::vector<std::pair<std::string, std::string>> ProgressModel::write_properties() const
{
    std::vector<std::pair<std::string, std::string>> out;
    if (interval_ != 10) out.emplace_back("Interval", std::to_string(interval_));
    if (value_ != 0) out.emplace_back("Value", std::to_string(value_));
    if (!enabled_) out.emplace_back("Enabled", "False");
    if (max_ != 100) out.emplace_back("MaxValue", std::to_string(max_));
    if (min_ != 0) out.emplace_back("MinValue", std::to_string(min_));
    if (max_message_ != "MAXIMUM VALUE REACHED") out.emplace_back("MaxMessage", max_message_);
    if (min_message_ != "MINIMUM VALUE REACHED") out.emplace_back("MinMessage", min_message_);
    return out;
}

void ProgressModel::read_properties(const std::map<std::string, std::string>& stored)
{
    auto get = [&](const char* name, const char* def) {
        auto it = stored.find(name);
        return it == stored.end() ? std::string(def) : it->second;
    };
    interval_ = static_cast<int>(qd::rt::val(get("Interval", "10")));
    long long v = static_cast<long long>(qd::rt::val(get("Value", "0")));
    if (v != value_) value_text_changed(v);
    std::string en = get("Enabled", "True");
    enabled_ = !(en == "False" || en == "0");
    max_ = static_cast<long long>(qd::rt::val(get("MaxValue", "100")));
    min_ = static_cast<long long>(qd::rt::val(get("MinValue", "0")));
    max_message_ = get("MaxMessage", "MAXIMUM VALUE REACHED");
    min_message_ = get("MinMessage", "MINIMUM VALUE REACHED");
}

long long busy_tick(long long value, long long max_value)
{
    long long next = value + 1;
    if (next >= max_value) next = max_value - 1;
    return next;
}

}  // namespace qd::shell
