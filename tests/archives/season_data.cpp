#include "tests/archives/season_data.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

}  // namespace

FootballSeason load_football_season(const std::filesystem::path& json_file)
{
    QFile file(QString::fromStdString(json_file.string()));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + json_file.string());
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    std::map<int, archives::MatchDay> days;
    FootballSeason season;
    for (const QJsonValue& v : doc.object().value("matches").toArray()) {
        const QJsonObject o = v.toObject();
        const int number = o.value("round").toString().section(' ', -1).toInt();
        if (number <= 0) continue;
        archives::Match m;
        m.home_team = o.value("team1").toString().toStdString();
        m.away_team = o.value("team2").toString().toStdString();
        const QJsonObject score = o.value("score").toObject();
        goals(score, "ft", m.ft_home, m.ft_away);
        goals(score, "ht", m.ht_home, m.ht_away);
        m.date = iso_date(o.value("date").toString());
        for (const archives::Cell* team : {&m.home_team, &m.away_team})
            if (std::find(season.teams.begin(), season.teams.end(), **team) == season.teams.end())
                season.teams.push_back(**team);
        archives::MatchDay& day = days[number];
        day.number = number;
        day.matches.push_back(std::move(m));
    }
    for (auto& [number, day] : days) {
        season.max_matches_per_day = std::max(season.max_matches_per_day, static_cast<int>(day.matches.size()));
        season.match_days.push_back(std::move(day));
    }
    return season;
}

}  // namespace qd::test
