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
    explicit InReplySignal(int& depth) : depth_(depth) { ++depth_; }
    ~InReplySignal() { --depth_; }
    InReplySignal(const InReplySignal&) = delete;
    InReplySignal& operator=(const InReplySignal&) = delete;

private:
    int& depth_;
};

}  // namespace

NetworkUpdateDownloader::NetworkUpdateDownloader(QObject* parent, int timeout_ms, std::int64_t max_bytes)
    : QObject(parent), timer_(new QTimer(this)), timeout_ms_(timeout_ms), max_bytes_(max_bytes)
{
    timer_->setSingleShot(true);
    // The download's own clock: it ends the download whether or not the
    // network layer ever reports the aborted request as finished.
    connect(timer_, &QTimer::timeout, this, [this] {
        if (!manager_ || ending_) return;
        end({false, {}, "no answer within " + std::to_string(timeout_ms_ / 1000.0) + " s"});
    });
}

NetworkUpdateDownloader::~NetworkUpdateDownloader()
{
    cancel();
}

void NetworkUpdateDownloader::start(const QUrl& url, Done done)
{
    if (manager_) {
        QTimer::singleShot(0, this, [done] { done({false, {}, "a download is already running"}); });
        return;
    }
    ++serial_;
    done_ = std::move(done);
    body_.clear();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(timeout_ms_);
    if (!extra_ca_.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(extra_ca_);
        request.setSslConfiguration(tls);
    }
    // A manager of the download's own: no connection outlives the download.
    manager_ = new QNetworkAccessManager(this);
    QNetworkReply* reply = manager_->get(request);
    reply_ = reply;
    const QString scheme = url.scheme();
    connect(reply, &QNetworkReply::redirected, this, [this, reply, scheme](const QUrl& target) {
        const InReplySignal in(in_reply_signal_);
        if (target.scheme() == scheme) emit reply->redirectAllowed();
        else end({false, {}, "redirect to another scheme refused: " + target.toString().toStdString()});
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64, qint64 total) {
        const InReplySignal in(in_reply_signal_);
        if (total > max_bytes_) end({false, {}, "the file is larger than the limit"});
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        const InReplySignal in(in_reply_signal_);
        const QByteArray chunk = reply->readAll();
        if (static_cast<std::int64_t>(body_.size()) + chunk.size() > max_bytes_) {
            end({false, {}, "the file is larger than the limit"});
            return;
        }
        body_.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
    });
    connect(reply, &QNetworkReply::finished, this, [this] {
        const InReplySignal in(in_reply_signal_);
        end(reply_result());
    });
    timer_->start(timeout_ms_);
}

DownloadResult NetworkUpdateDownloader::reply_result()
{
    DownloadResult r;
    if (!reply_) {
        r.error = "the request was lost";
        return r;
    }
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (reply_->error() != QNetworkReply::NoError) {
        // The server's answer, where there was one, says the most.
        r.error = (status.isValid() ? "server answered " + std::to_string(status.toInt()) + ": " : std::string()) +
                  reply_->errorString().toStdString();
        return r;
    }
    const QByteArray rest = reply_->readAll();
    if (static_cast<std::int64_t>(body_.size()) + rest.size() > max_bytes_) {
        r.error = "the file is larger than the limit";
    } else if (status.isValid() && status.toInt() != 200) {
        r.error = "server answered " + std::to_string(status.toInt());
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
        reply->disconnect(this);
        reply->abort();
    }
    reply_ = nullptr;
}

void NetworkUpdateDownloader::release()
{
    QNetworkAccessManager* manager = std::exchange(manager_, nullptr);
    if (!manager) return;
    manager->disconnect(this);
    // The manager takes its reply and its connections with it.
    if (in_reply_signal_ > 0) manager->deleteLater();
    else delete manager;
}

void NetworkUpdateDownloader::end(DownloadResult result)
{
    if (!manager_ || ending_) return;  // ended already
    stop();
    if (in_reply_signal_ == 0) {
        finish(std::move(result));
        return;
    }
    // The reply is still emitting: it and its manager go right after it
    // returns, then `done` runs; until then the downloader is busy.
    ending_ = true;
    QTimer::singleShot(0, this, [this, serial = serial_, result = std::move(result)]() mutable {
        if (ending_ && serial == serial_) finish(std::move(result));
    });
}

void NetworkUpdateDownloader::finish(DownloadResult result)
{
    ending_ = false;
    release();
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
    done_ = nullptr;
    ending_ = false;
    stop();
    release();
}

void FakeUpdateDownloader::start(const QUrl& url, Done done)
{
    requests.push_back(url);
    if (pending_) {
        done({false, {}, "a download is already running"});
        return;
    }
    pending_ = std::move(done);
    if (on_start) on_start();
}

void FakeUpdateDownloader::finish(DownloadResult result)
{
    Done done = std::move(pending_);
    pending_ = nullptr;
    if (done) done(std::move(result));
}

}  // namespace qd::update
