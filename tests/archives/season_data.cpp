#include "tests/archives/season_data.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <map>
#include <stdexcept>

namespace qd::test {

namespace {

std::optional<rt::Date> iso_date(const QString& text)
{
    const QStringList parts = text.split('-');
    if (parts.size() != 3) return std::nullopt;
    return rt::Date{parts[0].toInt(), parts[1].toInt(), parts[2].toInt()};
}

void goals(const QJsonObject& score, const char* key, archives::Cell& home, archives::Cell& away)
{
    const QJsonArray pair = score.value(key).toArray();
    if (pair.size() != 2) return;
    home = std::to_string(pair[0].toInt());
    away = std::to_string(pair[1].toInt());
}

QJsonArray read_matches(const std::filesystem::path& json_file, QString* name = nullptr)
{
    QFile file(QString::fromStdString(json_file.string()));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + json_file.string());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (doc.isNull()) throw std::runtime_error(json_file.string() + ": " + error.errorString().toStdString());
    if (name) *name = doc.object().value("name").toString();
    return doc.object().value("matches").toArray();
}

SeasonMatch season_match(const QJsonObject& o)
{
    SeasonMatch s;
    s.round = o.value("round").toString().toStdString();
    s.date = iso_date(o.value("date").toString());
    s.match.home_team = o.value("team1").toString().toStdString();
    s.match.away_team = o.value("team2").toString().toStdString();
    const QJsonObject score = o.value("score").toObject();
    goals(score, "ft", s.match.ft_home, s.match.ft_away);
    goals(score, "ht", s.match.ht_home, s.match.ht_away);
    s.match.date = s.date;
    return s;
}

// The forms a round name takes. "Round N" is a league match day only in a file
// whose other rounds are not numbered as match days (where "Matchday N"
// exists, "Round N" is a play-off round).
enum class RoundForm { matchday, dotted_round, plain_round, other };

RoundForm round_form(const QString& round, int& number)
{
    static const QRegularExpression matchday(R"(^Matchday (\d+)$)");
    static const QRegularExpression dotted(R"(^(\d+)\. Round$)");
    static const QRegularExpression plain(R"(^Round (\d+)$)");
    for (const auto& [re, form] : {std::pair{&matchday, RoundForm::matchday},
                                   std::pair{&dotted, RoundForm::dotted_round},
                                   std::pair{&plain, RoundForm::plain_round}}) {
        const QRegularExpressionMatch m = re->match(round);
        if (m.hasMatch()) {
            number = m.captured(1).toInt();
            return form;
        }
    }
    number = 0;
    return RoundForm::other;
}

}  // namespace

FootballSeason load_football_season(const std::filesystem::path& json_file)
{
    const QJsonArray matches = read_matches(json_file);
    const std::string where = json_file.string();

    // Which numbered form holds the regular rounds: "Matchday N" or "N. Round"
    // when present, "Round N" otherwise.
    bool has_matchday = false, has_dotted = false, has_plain = false;
    for (const QJsonValue& v : matches) {
        int n = 0;
        switch (round_form(v.toObject().value("round").toString(), n)) {
        case RoundForm::matchday: has_matchday = true; break;
        case RoundForm::dotted_round: has_dotted = true; break;
        case RoundForm::plain_round: has_plain = true; break;
        case RoundForm::other: break;
        }
    }
    if (has_matchday && has_dotted)
        throw std::runtime_error(where + ": both \"Matchday N\" and \"N. Round\" rounds; cannot tell the regular ones");
    const RoundForm regular = has_matchday ? RoundForm::matchday
                              : has_dotted ? RoundForm::dotted_round
                              : has_plain  ? RoundForm::plain_round
                                           : RoundForm::other;
    if (regular == RoundForm::other) throw std::runtime_error(where + ": no numbered league round");

    std::map<int, archives::MatchDay> days;
    FootballSeason season;
    for (const QJsonValue& v : matches) {
        const QJsonObject o = v.toObject();
        int number = 0;
        const RoundForm form = round_form(o.value("round").toString(), number);
        SeasonMatch s = season_match(o);
        if (form != regular) {
            season.other_rounds.push_back(std::move(s));
            continue;
        }
        if (number <= 0) throw std::runtime_error(where + ": round \"" + s.round + "\" has no match day number");
        for (const archives::Cell* team : {&s.match.home_team, &s.match.away_team})
            if (std::find(season.teams.begin(), season.teams.end(), **team) == season.teams.end())
                season.teams.push_back(**team);
        archives::MatchDay& day = days[number];
        day.number = number;
        day.matches.push_back(std::move(s.match));
    }
    int expected = 1;
    for (auto& [number, day] : days) {
        if (number != expected)
            throw std::runtime_error(where + ": match day " + std::to_string(expected) + " is missing");
        ++expected;
        season.max_matches_per_day = std::max(season.max_matches_per_day, static_cast<int>(day.matches.size()));
        season.match_days.push_back(std::move(day));
    }
    return season;
}

CupSeason load_cup_season(const std::filesystem::path& json_file)
{
    QString name;
    const QJsonArray matches = read_matches(json_file, &name);
    CupSeason cup;
    cup.name = name.toStdString();
    for (const QJsonValue& v : matches) cup.matches.push_back(season_match(v.toObject()));
    return cup;
}

}  // namespace qd::test
