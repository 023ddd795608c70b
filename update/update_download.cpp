/*
 * Fetches one file over Qt Network within a limit on total time and size, and hands the outcome to
 * a callback. A start builds a request with a manager of its own; the reply's handlers gather the
 * body, and they or the clock bring the download to end(), where the first outcome wins. From
 * there the reply is silenced, the manager destroyed, and only then does the callback run.
 * manager_ doubles as the busy flag, and in_reply_signal_ tells whether that teardown must wait
 * for the event loop because the reply is still on the call stack. A test double at the end
 * completes downloads on demand.
 */
#include "update/update_download.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

#include <utility>

namespace qd::update {

namespace {

// Counts a handler of the reply's signals while it runs.
class InReplySignal {
public:
    // A count rather than a flag, since one handler may set off another before it returns; end()
    // finishes on the spot only at zero.
    explicit InReplySignal(int& depth) : depth_(depth) { ++depth_; }
    ~InReplySignal() { --depth_; }
    InReplySignal(const InReplySignal&) = delete;
    InReplySignal& operator=(const InReplySignal&) = delete;

private:
    int& depth_;
};

UpdateMessage reason(std::string_view italian, std::vector<std::string> values)
{
    return UpdateMessage{std::string(italian), std::move(values)};
}

// What a failed TLS handshake tells the user: the first fault of the
// server's certificate it found, else that the secure connection failed.
UpdateMessage handshake_reason(const QList<QSslError>& errors, const std::string& server)
{
    // Faults outside the listed groups are passed over: an unlisted fault followed by
    // CertificateExpired gives the expiry reason, and an empty list gives the general one.
    for (const QSslError& e : errors) {
        switch (e.error()) {
        case QSslError::SelfSignedCertificate:
        case QSslError::SelfSignedCertificateInChain:
        case QSslError::UnableToGetLocalIssuerCertificate:
        case QSslError::UnableToGetIssuerCertificate:
        case QSslError::UnableToVerifyFirstCertificate:
        case QSslError::CertificateUntrusted:
        case QSslError::CertificateRejected:
            return reason(download_untrusted_reason, {server});
        case QSslError::CertificateExpired:
        case QSslError::CertificateNotYetValid:
            return reason(download_expired_reason, {server});
        case QSslError::HostNameMismatch:
            return reason(download_other_host_reason, {server});
        default:
            break;
        }
    }
    return reason(download_secure_failed_reason, {server});
}

}  // namespace

std::string server_of(const QUrl& url)
{
    std::string s = url.host().toStdString();
    // port() is -1 when the address names none, so an address with port 8443 gives "host:8443" and
    // one without gives just "host".
    if (url.port() >= 0) s += ":" + std::to_string(url.port());
    return s;
}

NetworkUpdateDownloader::NetworkUpdateDownloader(QObject* parent, int timeout_ms, std::int64_t max_bytes)
    : QObject(parent), timer_(new QTimer(this)), timeout_ms_(timeout_ms), max_bytes_(max_bytes)
{
    timer_->setSingleShot(true);
    // The download's own clock: it ends the download whether or not the
    // network layer ever reports the aborted request as finished.
    connect(timer_, &QTimer::timeout, this, [this] {
        if (!manager_ || ending_) return;
        end({false, {}, "no answer within " + std::to_string(timeout_ms_ / 1000.0) + " s", timeout_reason()});
    });
}

NetworkUpdateDownloader::~NetworkUpdateDownloader()
{
    // Runs while the members still exist. A waiting callback is dropped, not called.
    cancel();
}

void NetworkUpdateDownloader::start(const QUrl& url, Done done)
{
    if (manager_) {
        // The refusal goes through the event loop so that done never runs inside start(), and it
        // leaves the running download's members untouched. With this as context it is dropped if
        // the downloader is destroyed first.
        QTimer::singleShot(0, this, [done] {
            done({false, {}, "a download is already running", reason(download_busy_reason, {})});
        });
        return;
    }
    // Tells a late finish queued by end() which download it belongs to. If download 1 queues its
    // finish, is cancelled, and download 2 is then ending too, the queued 1 differs from 2 and is
    // ignored.
    ++serial_;
    done_ = std::move(done);
    body_.clear();
    url_ = url;
    ssl_errors_.clear();
    QNetworkRequest request(url);
    // Under this policy Qt follows a redirect only once redirectAllowed is emitted, which the
    // redirected handler below does or withholds.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // This limit counts time without progress, so a slow trickle of bytes could outlast it; timer_
    // bounds the download as a whole.
    request.setTransferTimeout(timeout_ms_);
    if (!extra_ca_.isEmpty()) {
        // Starting from the default configuration keeps the system's certificates in use beside
        // the extra ones.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(extra_ca_);
        request.setSslConfiguration(tls);
    }
    // A manager of the download's own: no connection outlives the download.
    manager_ = new QNetworkAccessManager(this);
    QNetworkReply* reply = manager_->get(request);
    reply_ = reply;
    const QString scheme = url.scheme();
    // The scheme is captured from the address first asked for, so each hop is compared with that
    // one. A move from http to https is refused just like the reverse.
    connect(reply, &QNetworkReply::redirected, this, [this, reply, scheme](const QUrl& target) {
        const InReplySignal in(in_reply_signal_);
        if (target.scheme() == scheme) emit reply->redirectAllowed();
        else
            end({false, {}, "redirect to another scheme refused: " + target.toString().toStdString(),
                 reason(download_redirect_reason, {server_of(url_), target.toString().toStdString()})});
    });
    // The faults the handshake found, kept to say why it failed.
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) { ssl_errors_ = errors; });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64, qint64 total) {
        const InReplySignal in(in_reply_signal_);
        // total is -1 while the size is unknown and passes this test; the readyRead handler then
        // counts the bytes that really arrive.
        if (total > max_bytes_) end({false, {}, "the file is larger than the limit", too_large_reason()});
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        const InReplySignal in(in_reply_signal_);
        const QByteArray chunk = reply->readAll();
        // Tested before appending, so body_ never exceeds the limit. With a limit of 10 and 8
        // bytes held, a chunk of 2 is taken and a chunk of 3 ends the download.
        if (static_cast<std::int64_t>(body_.size()) + chunk.size() > max_bytes_) {
            end({false, {}, "the file is larger than the limit", too_large_reason()});
            return;
        }
        body_.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
    });
    connect(reply, &QNetworkReply::finished, this, [this] {
        const InReplySignal in(in_reply_signal_);
        // The result is built before end() is entered, because stop() clears both body_ and
        // reply_.
        end(reply_result());
    });
    timer_->start(timeout_ms_);
}

UpdateMessage NetworkUpdateDownloader::timeout_reason() const
{
    // Whole seconds, rounded up: a limit under a second reads 1.
    return reason(download_timeout_reason, {server_of(url_), std::to_string((timeout_ms_ + 999) / 1000)});
}

UpdateMessage NetworkUpdateDownloader::too_large_reason() const
{
    return reason(download_too_large_reason, {server_of(url_)});
}

UpdateMessage NetworkUpdateDownloader::network_reason(int error) const
{
    const std::string server = server_of(url_);
    switch (static_cast<QNetworkReply::NetworkError>(error)) {
    case QNetworkReply::ConnectionRefusedError: return reason(download_refused_reason, {server});
    case QNetworkReply::HostNotFoundError: return reason(download_host_not_found_reason, {server});
    case QNetworkReply::RemoteHostClosedError: return reason(download_closed_reason, {server});
    case QNetworkReply::TimeoutError:
    // Qt reports its own transfer timeout as a cancelled operation. Aborts made by stop() do not
    // arrive here, since it disconnects first.
    case QNetworkReply::OperationCanceledError: return timeout_reason();
    case QNetworkReply::SslHandshakeFailedError: return handshake_reason(ssl_errors_, server);
    case QNetworkReply::TooManyRedirectsError: return reason(download_too_many_redirects_reason, {server});
    default: return reason(download_network_reason, {server});
    }
}

DownloadResult NetworkUpdateDownloader::reply_result()
{
    DownloadResult r;
    // The QPointer turns null if the reply was destroyed elsewhere.
    if (!reply_) {
        r.error = "the request was lost";
        r.reason = reason(download_network_reason, {server_of(url_)});
        return r;
    }
    // Stays invalid when no HTTP answer arrived, for example when the host was not found. Qt
    // treats a 404 as an error but still gives its status, so the user is told the code.
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply_->error() != QNetworkReply::NoError) {
        // The server's answer, where there was one, says the most.
        r.error = (status.isValid() ? "server answered " + std::to_string(status.toInt()) + ": " : std::string()) +
                  reply_->errorString().toStdString();
        r.reason = status.isValid() ? reason(download_status_reason, {server_of(url_), std::to_string(status.toInt())})
                                    : network_reason(reply_->error());
        return r;
    }
    // Bytes that arrived after the last readyRead; they count toward the limit like the others.
    const QByteArray rest = reply_->readAll();
    if (static_cast<std::int64_t>(body_.size()) + rest.size() > max_bytes_) {
        r.error = "the file is larger than the limit";
        r.reason = too_large_reason();
    } else if (status.isValid() && status.toInt() != 200) {
        // Reached by answers Qt does not count as errors but which are not the file, such as 204.
        r.error = "server answered " + std::to_string(status.toInt());
        r.reason = reason(download_status_reason, {server_of(url_), std::to_string(status.toInt())});
    } else {
        body_.append(rest.constData(), static_cast<std::size_t>(rest.size()));
        r.ok = true;
        r.body = std::move(body_);
    }
    return r;
}

void NetworkUpdateDownloader::stop()
{
    timer_->stop();
    body_.clear();
    if (QNetworkReply* reply = reply_) {
        // Must precede abort(), which emits finished before it returns; a connected handler would
        // then report the abort as a result of its own.
        reply->disconnect(this);
        reply->abort();
    }
    reply_ = nullptr;
}

void NetworkUpdateDownloader::release()
{
    // Cleared before the deletion, so busy() is already false while the manager is being
    // destroyed.
    QNetworkAccessManager* manager = std::exchange(manager_, nullptr);
    if (!manager) return;
    manager->disconnect(this);
    // The manager takes its reply and its connections with it.
    if (in_reply_signal_ > 0) manager->deleteLater();
    else delete manager;
}

void NetworkUpdateDownloader::end(DownloadResult result)
{
    // Later outcomes are ignored, such as the clock running out while a finish is queued.
    if (!manager_ || ending_) return;  // ended already
    stop();
    if (in_reply_signal_ == 0) {
        finish(std::move(result));
        return;
    }
    // The reply is still emitting: it and its manager go right after it
    // returns, then `done` runs; until then the downloader is busy.
    ending_ = true;
    // serial is copied now and compared when the call runs; cancel() clears ending_, which also
    // makes a queued call do nothing.
    QTimer::singleShot(0, this, [this, serial = serial_, result = std::move(result)]() mutable {
        if (ending_ && serial == serial_) finish(std::move(result));
    });
}

void NetworkUpdateDownloader::finish(DownloadResult result)
{
    ending_ = false;
    release();
    // Moved to a local after the manager is gone, so the callback may call start() at once without
    // its new done_ being overwritten here.
    Done done = std::move(done_);
    done_ = nullptr;
    // Runs inside a Qt slot: nothing may escape.
    try {
        if (done) done(std::move(result));
    } catch (...) {
    }
}

void NetworkUpdateDownloader::cancel()
{
    // Each step accepts having nothing to stop, so this may be called when idle or twice.
    done_ = nullptr;
    ending_ = false;
    stop();
    release();
}

void FakeUpdateDownloader::start(const QUrl& url, Done done)
{
    // Recorded before the busy test, so refused starts are in the list too.
    requests.push_back(url);
    if (pending_) {
        done({false, {}, "a download is already running", reason(download_busy_reason, {})});
        return;
    }
    pending_ = std::move(done);
    // Called after pending_ is set, so the hook may finish or cancel this download.
    if (on_start) on_start();
}

void FakeUpdateDownloader::finish(DownloadResult result)
{
    // Emptied before the call, so the callback can start the next download.
    Done done = std::move(pending_);
    pending_ = nullptr;
    if (done) done(std::move(result));
}

}  // namespace qd::update
