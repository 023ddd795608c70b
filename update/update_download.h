#pragma once
// Fetching the update file: asynchronous, bounded in time and size. The body
// is untrusted; the reader of the update file checks it.
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslError>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "update/update_container.h"

class QNetworkAccessManager;

class QTimer;

namespace qd::update {

struct DownloadResult {
    bool ok = false;
    std::string body;   // the whole response body when ok
    std::string error;  // why it failed, in English (for the log; it may carry a library's text)
    // Why it failed, for the user (Italian, translated where shown, with the
    // server's name and the figures put in); empty when no reason is known.
    UpdateMessage reason;
};

// Why a download failed, for the user (%1 the server, "host" or "host:port").
inline constexpr std::string_view download_timeout_reason = "Il server %1 non ha risposto entro %2 secondi.";
inline constexpr std::string_view download_refused_reason = "Il server %1 ha rifiutato la connessione.";
inline constexpr std::string_view download_host_not_found_reason = "Il server %1 non è stato trovato.";
inline constexpr std::string_view download_closed_reason = "Il server %1 ha chiuso la connessione senza inviare il file.";
inline constexpr std::string_view download_untrusted_reason =
    "Il certificato del server %1 non è di un'autorità riconosciuta da questo computer.";
inline constexpr std::string_view download_expired_reason =
    "Il certificato del server %1 è scaduto o non è ancora valido.";
inline constexpr std::string_view download_other_host_reason =
    "Il certificato del server %1 è intestato a un altro server.";
inline constexpr std::string_view download_secure_failed_reason =
    "La connessione sicura con il server %1 non è riuscita.";
inline constexpr std::string_view download_status_reason = "Il server %1 ha risposto con il codice %2 invece del file.";
inline constexpr std::string_view download_too_large_reason =
    "Il file del server %1 è più grande di quanto un aggiornamento può essere.";
inline constexpr std::string_view download_redirect_reason =
    "Il server %1 rimanda a un indirizzo di altro tipo, che non è usato: %2";
inline constexpr std::string_view download_too_many_redirects_reason =
    "Il server %1 rimanda ad altri indirizzi troppe volte.";
inline constexpr std::string_view download_network_reason = "La connessione con il server %1 non è riuscita.";
inline constexpr std::string_view download_busy_reason = "Un altro scaricamento dell'aggiornamento è in corso.";

// The server of an address as the user is told it: its host, and its port
// when the address names one.
std::string server_of(const QUrl& url);

class UpdateDownloader {
public:
    using Done = std::function<void(DownloadResult)>;
    virtual ~UpdateDownloader() = default;
    // Starts fetching `url`; `done` runs once, later, on the window thread.
    // Only one download at a time: a call while busy() fails at once (done
    // runs later with an error).
    virtual void start(const QUrl& url, Done done) = 0;
    virtual bool busy() const = 0;
    // Stops the running download, if any: its `done` never runs, and the
    // downloader is free at once.
    virtual void cancel() = 0;
};

// Qt Network: a GET that gives up after `timeout_ms` in all (the connection,
// the TLS handshake, the request and the transfer together), refuses a body
// beyond `max_bytes`, a status other than 200 and a redirect to another
// scheme (an https address never falls back to http).
//
// The download ends on its own clock: when the time is up, `done` runs with
// the failure whatever the network layer does with the request it is told to
// abort. Each download has a network access manager of its own, destroyed
// with its connections when the download ends (at its limit, at its end,
// when cancelled) and before `done` runs, so a connection that stalled (a
// server that accepts and never answers, also before the TLS handshake ends)
// is closed then, whatever `done` shows next (a modal message box does not
// keep it open), and never serves a later download.
class NetworkUpdateDownloader : public QObject, public UpdateDownloader {
    Q_OBJECT
public:
    static constexpr int default_timeout_ms = 30000;
    static constexpr std::int64_t default_max_bytes = 16LL * 1024 * 1024 + 4;

    explicit NetworkUpdateDownloader(QObject* parent = nullptr, int timeout_ms = default_timeout_ms,
                                     std::int64_t max_bytes = default_max_bytes);
    ~NetworkUpdateDownloader() override;
    void start(const QUrl& url, Done done) override;
    bool busy() const override { return manager_ != nullptr; }
    void cancel() override;
    // Certificates trusted besides the system's (a test server's own).
    void trust_certificates(const QList<QSslCertificate>& certificates) { extra_ca_ = certificates; }

private:
    // The reply ended (finished): its result.
    DownloadResult reply_result();
    // Why it failed, for the user: no answer within the limit; a body over
    // the limit; a failure the network layer reported (QNetworkReply's error).
    UpdateMessage timeout_reason() const;
    UpdateMessage too_large_reason() const;
    UpdateMessage network_reason(int error) const;
    // Ends the running download with `result`: the reply and the manager are
    // destroyed (their connections closed), then `done` runs. Inside a signal
    // of the reply they cannot go before the signal returns: both steps run
    // right after it.
    void end(DownloadResult result);
    // The end's two steps: the manager destroyed, then `done`.
    void finish(DownloadResult result);
    // Stops the clock and aborts the reply: no signal of it reaches this
    // object afterwards.
    void stop();
    // Destroys the manager with its reply and connections: at once, so the
    // sockets are closed when it returns (not a deferred deletion, which a
    // nested event loop such as a modal box's does not run). Inside a signal
    // of the reply (no caller does that), when control returns to the event
    // loop.
    void release();
    QList<QSslCertificate> extra_ca_;
    QNetworkAccessManager* manager_ = nullptr;  // the running download's own
    QUrl url_;                                  // the running download's address
    QList<QSslError> ssl_errors_;               // what its TLS handshake found
    QPointer<QNetworkReply> reply_;
    QTimer* timer_ = nullptr;
    Done done_;
    std::string body_;
    int timeout_ms_;
    std::int64_t max_bytes_;
    int in_reply_signal_ = 0;  // handlers of the reply's signals running
    bool ending_ = false;      // the end waits for the reply's signal to return
    unsigned serial_ = 0;      // which download runs (one a start)
};

// For tests: records the requests; the test finishes them.
class FakeUpdateDownloader : public UpdateDownloader {
public:
    std::vector<QUrl> requests;
    void start(const QUrl& url, Done done) override;
    bool busy() const override { return static_cast<bool>(pending_); }
    void cancel() override
    {
        if (pending_) ++cancelled;
        pending_ = nullptr;
    }
    int cancelled = 0;  // downloads stopped by cancel()
    // Runs when a download starts and is pending (the program waits for it).
    std::function<void()> on_start;
    // Finishes the pending download with this result (nothing when none).
    void finish(DownloadResult result);
    void finish_ok(std::string body) { finish({true, std::move(body), {}, {}}); }
    void finish_failed()
    {
        finish({false, {}, "no connection", UpdateMessage{std::string(download_refused_reason), {"127.0.0.1"}}});
    }

private:
    Done pending_;
};

}  // namespace qd::update
