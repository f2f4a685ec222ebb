/*
 * Builds the about page as a scroll area over a single page widget. The page holds a fixed-height
 * gradient header with the avatar and identity lines, followed by a padded column with two
 * SectionCards, a row of two link cards and a footer. The helpers in the anonymous namespace
 * create plain-text labels, optionally wrapping or in the secondary role. The hover accessors
 * forward to the avatar and link cards, whose pointers the build methods set during construction.
 * Most of the text comes from about_author constants.
 */
#include "ui/screens/about_view.hpp"

#include "ui/design/focus_in_sight.hpp"
#include "ui/design/symbol_icons.hpp"
#include "ui/design/view_fonts.hpp"
#include "ui/screens/about_author.hpp"
#include "ui/screens/about_avatar.hpp"
#include "ui/screens/about_link_card.hpp"
#include "ui/screens/semantic_colors.hpp"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

namespace clicktrove {

namespace {

constexpr int kHeaderHeight = 240;

// Writes WindowText into the widget's own palette for every colour group.
void setTextColor(QWidget* widget, const QColor& color) {
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    widget->setPalette(p);
}

QLabel* label(const QString& text, const QFont& font, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    // Plain text, so the text is never read as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QLabel* wrapping(const QString& text, const QFont& font, QWidget* parent) {
    auto* l = label(text, font, parent);
    l->setWordWrap(true);
    return l;
}

QLabel* secondaryWrapping(const QString& text, ViewFonts::Style style, QWidget* parent) {
    auto* l = wrapping(text, ViewFonts::style(style), parent);
    // Set as a foreground role, so it follows later palette changes.
    l->setForegroundRole(SemanticColors::kSecondaryRole);
    return l;
}

// The header band: a diagonal blue gradient the same in light and dark schemes.
class HeaderBand final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient band(rect().topLeft(), rect().bottomRight());
        band.setColorAt(0, QColor::fromHsvF(0.61f, 0.7f, 0.38f));
        band.setColorAt(1, QColor::fromHsvF(0.55f, 0.8f, 0.25f));
        p.fillRect(rect(), band);
    }
};

// A section of the page: a softly filled rounded card around a column of content.
class SectionCard final : public QFrame {
public:
    explicit SectionCard(QWidget* parent) : QFrame(parent) {
        column_ = new QVBoxLayout(this);
        // 20 of padding inside the card, with 12 between its rows.
        column_->setContentsMargins(20, 20, 20, 20);
        column_->setSpacing(12);
    }
    QVBoxLayout* column() const { return column_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(SemanticColors::withOpacity(SemanticColors::controlBackground(palette()), 0.5));
        p.setPen(QPen(SemanticColors::withOpacity(SemanticColors::secondaryLabel(palette()), 0.1), 1));
        // A half-pixel inset puts the 1-pixel pen on pixel centres, so the border is not clipped
        // at the edges.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }

private:
    QVBoxLayout* column_;
};

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // The line is drawn in the palette's Mid colour.
    line->setForegroundRole(QPalette::Mid);
    return line;
}

QLayout* sectionTitle(const char* symbolName, const QString& title, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    // The accent is read once, when the title is built, and baked into the pixmap.
    const QColor accent = parent->palette().color(QPalette::Highlight);
    auto* icon = new QLabel(parent);
    icon->setPixmap(SymbolIcons::pixmap(QString::fromLatin1(symbolName), accent,
                                        ViewFonts::style(ViewFonts::Style::title3), parent->devicePixelRatioF()));
    row->addWidget(icon);
    row->addWidget(label(title, ViewFonts::style(ViewFonts::Style::headline, QFont::Bold), parent));
    // The stretch keeps the icon and title at the leading side.
    row->addStretch(1);
    return row;
}

// The desktop's colour emoji font (fontconfig's generic family "emoji") before the text font: the text fonts have
// U+267F and U+26A1 too, as black outlines, and would draw those two bullets unlike the other three.
QFont emojiFont(QFont font) {
    QStringList families = font.families();
    // A font with no family list falls back to its single family, so the text font stays behind
    // the emoji font as a fallback.
    if (families.isEmpty()) families.append(font.family());
    families.prepend(QStringLiteral("emoji"));
    font.setFamilies(families);
    return font;
}

QLayout* bulletRow(const QString& emoji, const QString& text, QWidget* parent) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    // Top-aligned, so the bullet sits on the first line of a wrapped text; the stretch of 1 gives
    // the text the rest of the row.
    row->addWidget(label(emoji, emojiFont(ViewFonts::style(ViewFonts::Style::callout)), parent), 0, Qt::AlignTop);
    row->addWidget(secondaryWrapping(text, ViewFonts::Style::callout, parent), 1, Qt::AlignTop);
    return row;
}

QLayout* infoTile(const QString& value, const QString& caption, QWidget* parent) {
    auto* tile = new QVBoxLayout;
    tile->setSpacing(2);
    // Bold value centred over a smaller caption in the secondary colour.
    tile->addWidget(label(value, ViewFonts::system(13, QFont::Bold), parent), 0, Qt::AlignHCenter);
    auto* l = label(caption, ViewFonts::style(ViewFonts::Style::caption2), parent);
    l->setForegroundRole(SemanticColors::kSecondaryRole);
    tile->addWidget(l, 0, Qt::AlignHCenter);
    return tile;
}

}  // namespace

AboutView::AboutView(QWidget* parent)
    : QScrollArea(parent),
      githubUrl_(QString::fromLatin1(about_author::kGithubUrl)),
      websiteUrl_(QString::fromLatin1(about_author::kWebsiteUrl)) {
    // The page follows the viewport width, and with the horizontal bar off, wrapping labels wrap
    // instead of scrolling sideways.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // No Tab stop: a scroll area draws no focus of its own, and Tab to a control inside scrolls it into view.
    setFocusPolicy(Qt::NoFocus);
    FocusInSight::install(this);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setBackgroundRole(QPalette::Window);

    auto* page = new QWidget(this);
    // The page fills its own background from the Window role, matching the scroll area behind it.
    page->setAutoFillBackground(true);
    page->setBackgroundRole(QPalette::Window);
    auto* stack = new QVBoxLayout(page);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(buildHeader());
    stack->addWidget(buildContent());
    // When the viewport is taller than the content, the stretch keeps the content at the top.
    stack->addStretch(1);
    setWidget(page);
}

bool AboutView::avatarHovered() const {
    return avatar_->isHovered();
}

bool AboutView::websiteHovered() const {
    return websiteCard_->isHovered();
}

bool AboutView::githubHovered() const {
    return githubCard_->isHovered();
}

QWidget* AboutView::buildHeader() {
    auto* band = new HeaderBand(this);
    // The band's height is fixed at kHeaderHeight, whatever its content asks for.
    band->setFixedHeight(kHeaderHeight);
    auto* stack = new QVBoxLayout(band);
    // Centred in the band: with the desktop's fonts the 36-point paddings may not both fit into its fixed
    // height, and the band must not grow. The avatar widget's own 16 points of room around its circle (for
    // growth and shadow) stand for the 16 points between it and the identity block.
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // This stretch and the one after the identity block are equal, so the avatar and text sit
    // centred vertically.
    stack->addStretch(1);

    avatar_ = new AboutAvatar(QString::fromUtf8(about_author::kInitials), band);
    stack->addWidget(avatar_, 0, Qt::AlignHCenter);

    auto* identity = new QVBoxLayout;
    identity->setSpacing(6);
    auto* name = label(QString::fromUtf8(about_author::kName), ViewFonts::system(22, QFont::Bold), band);
    // Fixed white, like the band's fixed gradient, in both schemes.
    setTextColor(name, Qt::white);
    identity->addWidget(name, 0, Qt::AlignHCenter);
    auto* job = label(QString::fromUtf8(about_author::kJobTitle), ViewFonts::system(13, QFont::Medium), band);
    // The job line is white at 0.75 opacity and the place line below at 0.6, fading down the
    // header.
    setTextColor(job, QColor::fromRgbF(1, 1, 1, 0.75f));
    identity->addWidget(job, 0, Qt::AlignHCenter);

    auto* place = new QHBoxLayout;
    place->setSpacing(6);
    const QColor faded = QColor::fromRgbF(1, 1, 1, 0.6f);
    const QFont caption = ViewFonts::style(ViewFonts::Style::caption);
    auto* pin = new QLabel(band);
    pin->setPixmap(SymbolIcons::pixmap(QStringLiteral("mappin.circle.fill"), faded, caption, devicePixelRatioF()));
    auto* town = label(QString::fromUtf8(about_author::kHomeTown), caption, band);
    setTextColor(town, faded);
    // The stretches on both sides centre the pin and the town name.
    place->addStretch(1);
    place->addWidget(pin);
    place->addWidget(town);
    place->addStretch(1);
    identity->addLayout(place);
    stack->addLayout(identity);
    stack->addStretch(1);
    return band;
}

QWidget* AboutView::buildContent() {
    auto* content = new QWidget(this);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(32, 32, 32, 32);
    // 32 of padding around the content, with 24 between the sections.
    column->setSpacing(24);
    column->addWidget(buildAboutMeCard(content));
    column->addWidget(buildAboutProgramCard(content));
    column->addLayout(buildLinks(content));
    column->addLayout(buildFooter(content));
    return content;
}

QWidget* AboutView::buildAboutMeCard(QWidget* content) {
    auto* me = new SectionCard(content);
    me->column()->addLayout(sectionTitle("person.fill", QStringLiteral("About Me"), me));
    auto* bio = secondaryWrapping(QString::fromUtf8(about_author::kBiography), ViewFonts::Style::callout, me);
    me->column()->addWidget(bio);
    return me;
}

QWidget* AboutView::buildAboutProgramCard(QWidget* content) {
    auto* program = new SectionCard(content);
    auto* c = program->column();
    c->addLayout(sectionTitle("cursorarrow.click.badge.clock", QStringLiteral("About Clicktrove"), program));
    c->addWidget(secondaryWrapping(tr("Clicktrove is a free, open-source Linux automation tool designed to simulate "
                                      "mouse clicks, drags, scrolls, and macro sequences with precision and "
                                      "reliability."),
                                   ViewFonts::Style::callout, program));
    c->addWidget(divider(program));
    c->addWidget(
        label(tr("Why I built this:"), ViewFonts::style(ViewFonts::Style::subheadline, QFont::DemiBold), program));
    auto* bullets = new QVBoxLayout;
    bullets->setSpacing(8);
    // Each pair is a bullet emoji and its text, both as UTF-8.
    const std::pair<const char*, const char*> rows[] = {
        {"\U0001F5B1\uFE0F", "Automate repetitive clicking tasks without writing any code"},
        {"\U0001F3AE", "Gaming utility \u2014 rapid fire clicks, auto-combos, scheduled actions"},
        {"\U0001F9EA", "UI & regression testing tool for Linux developers"},
        {"\u267F", "Accessibility aid for users with limited motor control"},
        {"\u26A1", "Boost workflow productivity with macro recording and playback"},
    };
    for (const auto& [emoji, text] : rows) {
        // bulletRow sets the bullet in emojiFont, so all five bullets come from the same colour
        // font.
        bullets->addLayout(bulletRow(QString::fromUtf8(emoji), QString::fromUtf8(text), program));
    }
    c->addLayout(bullets);
    c->addWidget(divider(program));
    auto* tiles = new QHBoxLayout;
    tiles->setSpacing(24);
    tiles->addLayout(infoTile(QStringLiteral("1.0.0"), QStringLiteral("Version"), program));
    tiles->addLayout(infoTile(QStringLiteral("Linux (X11)"), QStringLiteral("Platform"), program));
    // The stretch keeps the two tiles at the leading side.
    tiles->addStretch(1);
    c->addLayout(tiles);
    return program;
}

QLayout* AboutView::buildLinks(QWidget* content) {
    auto* links = new QHBoxLayout;
    links->setSpacing(14);
    // The URL members are set in the constructor's initializer list, so they are ready before the
    // constructor body builds these cards.
    websiteCard_ = new AboutLinkCard(QColor::fromHsvF(0.61f, 0.7f, 0.6f), "globe", QStringLiteral("Portfolio"),
                                     QString::fromUtf8(about_author::kWebsiteSubtitle), websiteUrl_, content);
    githubCard_ = new AboutLinkCard(QColor::fromHsvF(0, 0, 0.4f), "chevron.left.forwardslash.chevron.right",
                                    QStringLiteral("GitHub"), QString::fromUtf8(about_author::kGithubSubtitle),
                                    githubUrl_, content);
    // Equal stretch, so the two cards share the row's width evenly.
    links->addWidget(websiteCard_, 1);
    links->addWidget(githubCard_, 1);
    return links;
}

QLayout* AboutView::buildFooter(QWidget* content) {
    auto* footer = new QVBoxLayout;
    footer->setContentsMargins(0, 4, 0, 0);
    footer->setSpacing(6);
    auto* credit =
        label(QString::fromUtf8(about_author::kFooterCredit), ViewFonts::style(ViewFonts::Style::caption), content);
    // The credit follows the secondary role, while the author line below is faded further.
    credit->setForegroundRole(SemanticColors::kSecondaryRole);
    auto* author =
        label(QString::fromUtf8(about_author::kFooterAuthor), ViewFonts::style(ViewFonts::Style::caption2), content);
    // Secondary label at 0.6 opacity, read from the view's palette when the footer is built.
    setTextColor(author, SemanticColors::withOpacity(SemanticColors::secondaryLabel(palette()), 0.6));
    footer->addWidget(credit, 0, Qt::AlignHCenter);
    footer->addWidget(author, 0, Qt::AlignHCenter);
    return footer;
}

}  // namespace clicktrove
