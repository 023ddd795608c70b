#pragma once
// Fetching the update file: asynchronous, bounded in time and size. The body
// is untrusted; the reader of the update file checks it.
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QNetworkAccessManager;

class QTimer;

namespace qd::update {

struct DownloadResult {
    bool ok = false;
    std::string body;   // the whole response body when ok
    std::string error;  // why it failed (for tests and logs; the user sees a fixed message)
};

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
// abort. Each download has a network access manager of its own, disposed of
// with its connections when the download ends, so a connection that stalled
// (a server that accepts and never answers, also before the TLS handshake
// ends) is closed and never serves a later download.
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
    // Ends the running download: the reply and the manager are disposed of
    // (their connections closed), then `done` runs with `result`.
    void end(DownloadResult result);
    // Aborts and disposes of the reply and its manager; no signal of theirs
    // reaches this object afterwards.
    void dispose();
    QList<QSslCertificate> extra_ca_;
    QNetworkAccessManager* manager_ = nullptr;  // the running download's own
    QPointer<QNetworkReply> reply_;
    QTimer* timer_ = nullptr;
    Done done_;
    std::string body_;
    int timeout_ms_;
    std::int64_t max_bytes_;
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
    void finish_ok(std::string body) { finish({true, std::move(body), {}}); }
    void finish_failed() { finish({false, {}, "no connection"}); }

private:
    Done pending_;
};

}  // namespace qd::update
