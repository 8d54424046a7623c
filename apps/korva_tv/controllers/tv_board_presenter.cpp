#include "tv_board_presenter.h"

#include "tv_board_tokens.h"

TvBoardPresenter::TvBoardPresenter(QObject *parent)
    : QObject(parent)
    , m_preparing(new TvOrderListModel(this))
    , m_secondaryReady(new TvOrderListModel(this))
{
}

void TvBoardPresenter::setController(TvBoardController *controller)
{
    if (controller == m_controller)
        return;
    disconnect(m_subscription);
    m_controller = controller;
    if (m_controller)
        m_subscription = connect(m_controller, &TvBoardController::changed, this, &TvBoardPresenter::refresh);
    refresh();
    Q_EMIT controllerChanged();
}

void TvBoardPresenter::refresh()
{
    if (!m_controller || m_controller->isDisposed()) {
        m_preparing->setOrders({});
        m_secondaryReady->setOrders({});
        m_spotlight.reset();
        m_readyCount = 0;
        m_liveSpotlight = false;
        m_showsDiaporama = false;
        Q_EMIT changed();
        return;
    }
    // One pass over the client's views per notification; every property reads from it.
    const TvBoardView view = m_controller->view();
    m_spotlight = view.spotlight ? std::optional(TvOrderListModel::rowFor(*view.spotlight)) : std::nullopt;
    m_readyCount = int(view.ready.size());
    m_liveSpotlight = view.liveSpotlight;
    m_showsDiaporama = view.showsDiaporama;
    m_preparing->setOrders(view.preparing);
    QSet<QString> stillNew;
    m_secondaryReady->setOrders(view.secondaryReady, [this, &stillNew](TvOrderListModel::Row &row) {
        row.recentlyReady = m_controller->isRecentlyReady(row.orderId);
        row.pulsesOnShow = row.recentlyReady && !m_pulseShown.contains(row.orderId);
        if (row.recentlyReady)
            stillNew.insert(row.orderId);
    });
    // A mark that ran out may come back one day (recalled, ready again): it pulses again then.
    m_pulseShown.intersect(stillNew);
    Q_EMIT changed();
}

void TvBoardPresenter::notePulseShown(const QString &orderId)
{
    if (m_pulseShown.contains(orderId))
        return;
    m_pulseShown.insert(orderId);
    // Not from inside the tile's own creation: the rows change on the next turn.
    QMetaObject::invokeMethod(this, &TvBoardPresenter::refresh, Qt::QueuedConnection);
}

void TvBoardPresenter::refreshSnapshot()
{
    if (KorvaSatelliteClient *source = client(); source && !source->isDisposed())
        source->refreshSnapshot(); // started, not awaited: the client guards itself after each wait
}

QString TvBoardPresenter::spotlightStatusLabel() const { return TvBoardTokens::heroStatusLabel(liveSpotlight()); }

QString TvBoardPresenter::spotlightContentKey() const
{
    if (!m_spotlight || !m_controller)
        return QString();
    return QStringLiteral("tv_hero_content_%1_%2").arg(m_spotlight->orderId).arg(m_controller->spotlightSequence());
}

bool TvBoardPresenter::isConnected() const { return client() && client()->isConnected(); }

int TvBoardPresenter::silentSeconds() const
{
    return m_controller ? int(m_controller->silentSeconds().value_or(-1)) : -1;
}

QString TvBoardPresenter::brandTitle() const
{
    const KorvaSatelliteClient *source = client();
    return source ? TvBoardTokens::resolveBrandTitle(source->storeName(), source->visualIdentity())
                  : TvBoardTokens::resolveBrandTitle(QString(), RestaurantVisualIdentity());
}

QString TvBoardPresenter::brandName() const { return client() ? client()->visualIdentity().brandName() : QString(); }

QColor TvBoardPresenter::brandAccent() const
{
    return TvBoardTokens::resolveBrandAccent(client() ? client()->visualIdentity() : RestaurantVisualIdentity());
}

QString TvBoardPresenter::tickerMessage() const
{
    const KorvaSatelliteClient *source = client();
    return source ? TvBoardTokens::resolveTickerMessage(source->storeName(), source->visualIdentity())
                  : TvBoardTokens::resolveTickerMessage(QString(), RestaurantVisualIdentity());
}

QString TvBoardPresenter::clockText() const
{
    return m_controller ? TvBoardTokens::formatClock(m_controller->now()) : QString();
}

QString TvBoardPresenter::dateText() const
{
    return m_controller ? TvBoardTokens::formatFrenchDate(m_controller->now()) : QString();
}

QString TvBoardPresenter::lanDotLabel() const { return TvBoardTokens::lanDotAccessibleLabel(isConnected()); }

QString TvBoardPresenter::logoPath() const
{
    return client() ? client()->visualIdentity().logoPath().value_or(QString()) : QString();
}

QString TvBoardPresenter::emblemIcon() const
{
    return (client() ? client()->visualIdentity() : RestaurantVisualIdentity()).brandEmblemIcon().name;
}

bool TvBoardPresenter::emblemOutlined() const
{
    return (client() ? client()->visualIdentity() : RestaurantVisualIdentity()).brandEmblemIcon().outlined;
}

std::optional<KioskPromoBanner> TvBoardPresenter::firstIdleSlide() const
{
    if (!m_controller)
        return std::nullopt;
    const QList<KioskPromoBanner> slides = m_controller->effectiveDiaporamaSlides();
    return slides.isEmpty() ? std::nullopt : std::optional(slides.first());
}

QString TvBoardPresenter::idleSlideTitle() const
{
    const std::optional<KioskPromoBanner> slide = firstIdleSlide();
    return slide ? slide->title() : brandTitle();
}

QString TvBoardPresenter::idleSlideSubtitle() const
{
    const std::optional<KioskPromoBanner> slide = firstIdleSlide();
    return slide ? slide->subtitle() : QString();
}

QColor TvBoardPresenter::idleGradientStart() const
{
    const std::optional<KioskPromoBanner> slide = firstIdleSlide();
    return slide ? slide->gradientStartColor() : TvBoardTokens::readyGreen().darker(250);
}

QColor TvBoardPresenter::idleGradientEnd() const
{
    const std::optional<KioskPromoBanner> slide = firstIdleSlide();
    return slide ? slide->gradientEndColor() : QColor(0x07, 0x0B, 0x11);
}
