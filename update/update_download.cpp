#include "update/update_download.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QTimer>

namespace qd::update {

NetworkUpdateDownloader::NetworkUpdateDownloader(QObject* parent, int timeout_ms, std::int64_t max_bytes)
    : QObject(parent), manager_(new QNetworkAccessManager(this)), timer_(new QTimer(this)),
      timeout_ms_(timeout_ms), max_bytes_(max_bytes)
{
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, [this] {
        if (!reply_) return;
        refused_ = "no answer within " + std::to_string(timeout_ms_ / 1000.0) + " s";
        reply_->abort();
    });
}

NetworkUpdateDownloader::~NetworkUpdateDownloader()
{
    if (reply_) {
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
    }
}

void NetworkUpdateDownloader::start(const QUrl& url, Done done)
{
    if (reply_) {
        QTimer::singleShot(0, this, [done] { done({false, {}, "a download is already running"}); });
        return;
    }
    done_ = std::move(done);
    body_.clear();
    refused_.clear();
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(timeout_ms_);
    if (!extra_ca_.isEmpty()) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(extra_ca_);
        request.setSslConfiguration(tls);
    }
    reply_ = manager_->get(request);
    const QString scheme = url.scheme();
    QNetworkReply* reply = reply_;
    connect(reply, &QNetworkReply::redirected, this, [this, reply, scheme](const QUrl& target) {
        if (target.scheme() == scheme) {
            emit reply->redirectAllowed();
        } else {
            refused_ = "redirect to another scheme refused: " + target.toString().toStdString();
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::downloadProgress, this, [this, reply](qint64, qint64 total) {
        if (total > max_bytes_ && refused_.empty()) {
            refused_ = "the file is larger than the limit";
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, reply] {
        if (!refused_.empty()) return;
        const QByteArray chunk = reply->readAll();
        if (static_cast<std::int64_t>(body_.size()) + chunk.size() > max_bytes_) {
            refused_ = "the file is larger than the limit";
            body_.clear();
            reply->abort();
            return;
        }
        body_.append(chunk.constData(), static_cast<std::size_t>(chunk.size()));
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        timer_->stop();
        DownloadResult r;
        if (!refused_.empty()) {
            r.error = refused_;
        } else if (reply->error() != QNetworkReply::NoError) {
            r.error = reply->errorString().toStdString();
        } else {
            const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            const QByteArray rest = reply->readAll();
            if (static_cast<std::int64_t>(body_.size()) + rest.size() > max_bytes_) {
                r.error = "the file is larger than the limit";
            } else if (status.isValid() && status.toInt() != 200) {
                r.error = "server answered " + std::to_string(status.toInt());
            } else {
                body_.append(rest.constData(), static_cast<std::size_t>(rest.size()));
                r.ok = true;
                r.body = std::move(body_);
            }
        }
        body_.clear();
        reply->deleteLater();
        reply_ = nullptr;
        finish(std::move(r));
    });
    timer_->start(timeout_ms_);
}

void NetworkUpdateDownloader::finish(DownloadResult result)
{
    Done done = std::move(done_);
    done_ = nullptr;
    // Runs inside a Qt slot: nothing may escape.
    try {
        if (done) done(std::move(result));
    } catch (...) {
    }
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
