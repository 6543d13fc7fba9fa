#include "about/AboutBox.h"

#include "BellnoteConfig.h"
#include "ui/ScreenCentre.h"
#include "ui/Twips.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QString Title = QStringLiteral("Bellnote");
QString contact() {
    return AboutBox::tr("Contact");
}
// A classic light button face: black on it is 17:1, the red title 3.7:1 (large text).
const QColor LightFace(240, 240, 240);

} // namespace

AboutBox::AboutBox(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Aboutfrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(Twips::toPixels(4680, 3135));
    QFont verdana(QStringLiteral("Verdana"));
    verdana.setBold(true);
    setFont(verdana);
    // The drawing's colours are fixed (black lines, a red or blue title), so
    // the box brings its own light face under them: on a dark desktop theme
    // the palette's face would leave the black text unreadable.
    QPalette face = palette();
    face.setColor(QPalette::Button, LightFace);
    face.setColor(QPalette::Window, LightFace);
    setPalette(face);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
    // Every move redraws the title, not only moves with a button down.
    setMouseTracking(true);
    centreOnScreen(*this);
    Form_Load();
}

QString AboutBox::caption() {
    return QStringLiteral("Bellnote  Version -") + QString::number(BELLNOTE_VERSION_MAJOR) +
           QLatin1Char('.') + QString::number(BELLNOTE_VERSION_MINOR) +
           QString::number(BELLNOTE_VERSION_PATCH);
}

QString AboutBox::maker() {
    return QStringLiteral(BELLNOTE_MAKER);
}

QStringList AboutBox::contacts() {
    return {QStringLiteral(BELLNOTE_CONTACT1), QStringLiteral(BELLNOTE_CONTACT2)};
}

void AboutBox::Form_Load() {
    setWindowTitle(caption());
    setAccessibleName(caption());
    // The box's lines are only painted; a screen reader gets them here.
    setAccessibleDescription(
        QStringList{Title, contact(), maker(), contacts().join('\n')}.join('\n'));
    DrawAboutBox(false);
}

void AboutBox::DrawAboutBox(bool ChangeColor) {
    changeColor_ = ChangeColor;
    update();
}

QSizeF AboutBox::outerTwips() const {
    const QRect outer = frameGeometry();
    return {Twips::fromPixels(outer.width()), Twips::fromPixels(outer.height())};
}

QFont AboutBox::fontOfSize(int points) const {
    QFont sized = font();
    sized.setPointSize(points);
    return sized;
}

// Drawn afresh from the current state, so covering the window loses nothing.
void AboutBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QSizeF outer = outerTwips();
    const double w = outer.width();
    const double h = outer.height();
    // Top-left corner of a string centred on the outer width, `offset` twips
    // from the middle of the outer height.
    const auto draw = [&](const QString& text, double offset, const QColor& colour) {
        const QFontMetricsF metrics(painter.font());
        const double tw = Twips::fromPixels(metrics.horizontalAdvance(text));
        const double th = Twips::fromPixels(metrics.height());
        const double left = w / 2 - tw / 2;
        const double top = h / 2 - th / 2 + offset;
        painter.setPen(colour);
        painter.drawText(QPointF(Twips::toPixelsF(left), Twips::toPixelsF(top) + metrics.ascent()),
                         text);
    };

    painter.setFont(fontOfSize(36));
    draw(Title, -780, QColor(0, 0, 0));
    draw(Title, -740, palette().color(backgroundRole()));
    draw(Title, -700, changeColor_ ? QColor(0, 0, 255) : QColor(255, 0, 0));

    painter.setFont(fontOfSize(10));
    draw(contact(), 0, QColor(0, 0, 0));
    draw(maker(), 300, QColor(0, 0, 0));
    const QStringList addresses = contacts();
    draw(addresses[0], 600, QColor(0, 0, 0));
    draw(addresses[1], 900, QColor(0, 0, 0));
}

void AboutBox::Form_MouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, float X, float Y) {
    const QFontMetricsF metrics(fontOfSize(36));
    const float tw = float(Twips::fromPixels(metrics.horizontalAdvance(Title)));
    const float th = float(Twips::fromPixels(metrics.height()));
    const QSizeF outer = outerTwips();
    const float w = float(outer.width());
    const float h = float(outer.height());
    const float left = w / 2 - tw / 2;
    const float right = w / 2 - tw / 2 + tw;
    const float top = h / 2 - th / 2 - 700;
    const float bottom = h / 2 - th / 2 - 700 + th;
    DrawAboutBox(left < X && X < right && top < Y && Y < bottom);
}

void AboutBox::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void AboutBox::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position() * Twips::PerPixel;
    Form_MouseMove(event->buttons(), event->modifiers(), float(at.x()), float(at.y()));
    QWidget::mouseMoveEvent(event);
}
