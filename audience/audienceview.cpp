#include "audience/audienceview.h"

#include <QEvent>
#include <QGlyphRun>
#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

/** Laid-out paragraphs kept at most; a screen needs a few dozen. */
constexpr int MaxKeptLayouts = 2000;

/** Glyph images kept at most before the next change of words lets them go. */
constexpr int MaxKeptGlyphs = 5000;

/** The margin around the words, as a share of the window's width. */
constexpr double MarginShare = 0.04;

QFont scaledFont(QFont font, double scale)
{
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, qRound(font.pixelSize() * scale)));
    else
        font.setPointSizeF(font.pointSizeF() * scale);
    return font;
}

void scaleSize(QTextCharFormat &format, double scale)
{
    if (format.hasProperty(QTextFormat::FontPointSize))
        format.setFontPointSize(format.fontPointSize() * scale);
    if (format.hasProperty(QTextFormat::FontPixelSize))
        format.setProperty(
            QTextFormat::FontPixelSize,
            std::max(1, qRound(format.intProperty(QTextFormat::FontPixelSize) * scale)));
}

} // namespace

AudienceView::AudienceView(QWidget *focusOwner) : QWidget(nullptr), m_focusOwner(focusOwner)
{
    setObjectName(QStringLiteral("AudienceView"));
    setWindowTitle(QStringLiteral("Karvel audience screen"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // The program's own window goes on when this one closes, and ends without it.
    setAttribute(Qt::WA_QuitOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    // Caret moves come in bursts (a load moves it for every piece it writes): one look at the
    // line after the burst.
    m_follow.setSingleShot(true);
    m_follow.setInterval(0);
    connect(&m_follow, &QTimer::timeout, this, &AudienceView::followCaret);
}

AudienceView::~AudienceView() = default;

void AudienceView::setDocument(const QTextDocument *document)
{
    disconnect(m_contents);
    m_document = document;
    forgetLayouts();
    if (document)
        m_contents = connect(document, &QTextDocument::contentsChange, this, [this] {
            forgetLayouts();
            followSoon();
        });
    update();
}

void AudienceView::setBlank(bool blank)
{
    if (blank == m_blank)
        return;
    m_blank = blank;
    update();
}

void AudienceView::setCaretPosition(int position)
{
    m_caret = position;
    followSoon();
}

void AudienceView::followSoon()
{
    // A load writes its text in many pieces: the timer is set once, not once for each.
    if (!m_follow.isActive())
        m_follow.start();
}

void AudienceView::setFontPercent(int percent)
{
    percent =
        std::clamp(percent, AudienceSettings::MinFontPercent, AudienceSettings::MaxFontPercent);
    if (percent == m_fontPercent)
        return;
    m_fontPercent = percent;
    forgetLayouts();
}

void AudienceView::setColours(AudienceSettings::Colours colours, const QColor &paneBase,
                              const QColor &paneText)
{
    if (colours == m_colours && paneBase == m_paneBase && paneText == m_paneText)
        return;
    m_colours = colours;
    m_paneBase = paneBase;
    m_paneText = paneText;
    forgetLayouts();
}

double AudienceView::scale() const
{
    return std::max(1, width()) / ReferenceWidth * m_fontPercent / 100.0;
}

double AudienceView::margin() const
{
    return MarginShare * std::max(1, width());
}

double AudienceView::layoutWidth() const
{
    return std::max(1, width()) - 2 * margin();
}

QColor AudienceView::backgroundColour() const
{
    return m_colours == AudienceSettings::Colours::Own ? m_paneBase : QColor(Qt::black);
}

void AudienceView::forgetLayouts()
{
    m_layouts.clear();
    if (m_glyphCount > MaxKeptGlyphs) {
        m_glyphs.clear();
        m_glyphCount = 0;
    }
    m_anchor = {};
    update();
}

const AudienceView::Laid &AudienceView::laid(const QTextBlock &block) const
{
    const auto found = m_layouts.find(block.blockNumber());
    if (found != m_layouts.end())
        return found->second;
    if (m_layouts.size() >= std::size_t(MaxKeptLayouts))
        m_layouts.clear();

    // Laid out at the screen's own size: fonts and lengths scaled, so that the glyphs are drawn
    // at their size rather than magnified.
    const double s = scale();
    Laid result;
    const QTextBlockFormat format = block.blockFormat();
    QList<QTextLayout::FormatRange> ranges = block.textFormats();
    for (QTextLayout::FormatRange &range : ranges) {
        scaleSize(range.format, s);
        if (m_colours == AudienceSettings::Colours::WhiteOnBlack)
            range.format.setForeground(Qt::white);
        range.format.clearBackground();
    }
    result.layout = std::make_unique<QTextLayout>(
        block.text(), scaledFont(m_document ? m_document->defaultFont() : font(), s));
    result.layout->setFormats(ranges);
    QTextOption option(format.alignment());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(block.textDirection());
    if (m_document)
        option.setTabStopDistance(m_document->defaultTextOption().tabStopDistance() * s);
    result.layout->setTextOption(option);

    if (block.isVisible()) {
        const double width = layoutWidth();
        const double left = format.leftMargin() * s, right = format.rightMargin() * s;
        double y = 0;
        result.layout->beginLayout();
        for (QTextLine line = result.layout->createLine(); line.isValid();
             line = result.layout->createLine()) {
            const double indent = left + (line.lineNumber() == 0 ? format.textIndent() * s : 0);
            line.setLineWidth(std::max(1.0, width - indent - right));
            line.setPosition(QPointF(indent, y));
            y += line.height();
        }
        result.layout->endLayout();
        result.topMargin = format.topMargin() * s;
        result.height = (format.topMargin() + format.bottomMargin()) * s + y;
    }
    return m_layouts.emplace(block.blockNumber(), std::move(result)).first->second;
}

AudienceView::Anchor AudienceView::anchorOf(int position) const
{
    if (!m_document)
        return {};
    const QTextBlock block =
        m_document->findBlock(std::clamp(position, 0, m_document->characterCount() - 1));
    if (!block.isValid())
        return {};
    const QTextLine line = laid(block).layout->lineForTextPosition(position - block.position());
    return {block.blockNumber(), line.isValid() ? line.lineNumber() : 0};
}

std::vector<AudienceView::Placed> AudienceView::place() const
{
    std::vector<Placed> placed;
    if (m_blank || !m_document || width() <= 0 || height() <= 0)
        return placed;
    const double viewHeight = height() - 2 * margin();
    const Anchor anchor = anchorOf(m_caret);
    QTextBlock block = m_document->findBlockByNumber(anchor.block);
    if (!block.isValid())
        block = m_document->begin();
    const Laid &here = laid(block);
    const int line = std::clamp(anchor.line, 0, std::max(0, here.layout->lineCount() - 1));
    const double lineTop =
        here.topMargin + (here.layout->lineCount() ? here.layout->lineAt(line).y() : 0);

    // The caret's line a third of the way down, unless the words begin below the top then.
    double y = height() / 3.0 - margin() - lineTop;
    QTextBlock first = block;
    while (y > 0) {
        const QTextBlock previous = first.previous();
        if (!previous.isValid()) {
            y = 0;
            break;
        }
        first = previous;
        y -= laid(first).height;
    }
    for (QTextBlock b = first; b.isValid() && y < viewHeight; b = b.next()) {
        placed.push_back({b, y});
        y += laid(b).height;
    }
    return placed;
}

void AudienceView::followCaret()
{
    if (!isVisible())
        return;
    const Anchor anchor = anchorOf(m_caret);
    if (anchor == m_anchor)
        return;
    m_anchor = anchor;
    update();
}

QStringList AudienceView::shownLines() const
{
    QStringList lines;
    const double viewHeight = height();
    const double m = margin();
    for (const Placed &placed : place()) {
        const Laid &block = laid(placed.block);
        const QString text = placed.block.text();
        for (int i = 0; i < block.layout->lineCount(); ++i) {
            const QTextLine line = block.layout->lineAt(i);
            const double top = m + placed.y + block.topMargin + line.y();
            if (top + line.height() <= 0 || top >= viewHeight)
                continue;
            QString shown = text.mid(line.textStart(), line.textLength());
            shown.replace(QChar::LineSeparator, u' ');
            lines.append(shown.trimmed());
        }
    }
    return lines;
}

QRect AudienceView::caretLineRect() const
{
    const Anchor anchor = anchorOf(m_caret);
    const double m = margin();
    for (const Placed &placed : place()) {
        if (placed.block.blockNumber() != anchor.block)
            continue;
        const Laid &block = laid(placed.block);
        if (anchor.line < 0 || anchor.line >= block.layout->lineCount())
            return {};
        const QRectF line = block.layout->lineAt(anchor.line).rect();
        const QRectF shown = line.translated(m, m + placed.y + block.topMargin);
        return shown.toAlignedRect();
    }
    return {};
}

void AudienceView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColour());
    const std::vector<Placed> placed = place();
    if (placed.empty())
        return;
    m_anchor = anchorOf(m_caret);
    const QColor pen = m_colours == AudienceSettings::Colours::Own ? m_paneText : QColor(Qt::white);
    const double m = margin();
    for (const Placed &block : placed) {
        const Laid &laidOut = laid(block.block);
        drawBlock(painter, laidOut, QPointF(m, m + block.y + laidOut.topMargin), pen);
    }
}

void AudienceView::drawBlock(QPainter &painter, const Laid &block, QPointF origin,
                             const QColor &pen) const
{
    const QList<QTextLayout::FormatRange> ranges = block.layout->formats();
    for (int i = 0; i < block.layout->lineCount(); ++i) {
        const QTextLine line = block.layout->lineAt(i);
        const int end = line.textStart() + line.textLength();
        int done = line.textStart();
        const auto draw = [&](int from, int to, const QColor &colour) {
            if (to > from)
                for (const QGlyphRun &run : line.glyphRuns(from, to - from))
                    drawRun(painter, run, origin, colour);
        };
        for (const QTextLayout::FormatRange &range : ranges) {
            const int from = std::max(range.start, done);
            const int to = std::min(range.start + range.length, end);
            if (to <= from)
                continue;
            draw(done, from, pen);
            const QBrush brush = range.format.foreground();
            draw(from, to, brush.style() == Qt::NoBrush ? pen : brush.color());
            done = to;
        }
        draw(done, end, pen);
    }
}

void AudienceView::drawRun(QPainter &painter, const QGlyphRun &run, QPointF origin,
                           const QColor &colour) const
{
    const QRawFont font = run.rawFont();
    const QString key = font.familyName() + u'|' + font.styleName() + u'|' +
                        QString::number(font.pixelSize()) + u'|' + QString::number(font.weight()) +
                        u'|' + QString::number(int(font.style()));
    QHash<quint64, Glyph> &glyphs = m_glyphs[key];
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
        const quint64 id = (quint64(indexes[i]) << 32) | colour.rgba();
        auto found = glyphs.find(id);
        if (found == glyphs.end()) {
            found = glyphs.insert(id, glyph(font, indexes[i], colour));
            ++m_glyphCount;
        }
        if (!found->image.isNull())
            painter.drawImage(origin + positions[i] + found->offset, found->image);
    }
    if ((run.underline() || run.strikeOut()) && !positions.isEmpty()) {
        const QRectF box = run.boundingRect();
        const double thickness = std::max(1.0, font.lineThickness());
        const double baseline = origin.y() + positions.first().y();
        if (run.underline())
            painter.fillRect(QRectF(origin.x() + box.left(), baseline + font.underlinePosition(),
                                    box.width(), thickness),
                             colour);
        if (run.strikeOut())
            painter.fillRect(QRectF(origin.x() + box.left(), baseline - font.xHeight() / 2,
                                    box.width(), thickness),
                             colour);
    }
}

AudienceView::Glyph AudienceView::glyph(const QRawFont &font, quint32 index, const QColor &colour)
{
    // FreeType's own rendering of the glyph, coloured once: Qt draws glyphs this large as
    // outlines each time, which cost a screenful of words about 30 ms.
    const QImage alpha = font.alphaMapForGlyph(index, QRawFont::PixelAntialiasing)
                             .convertToFormat(QImage::Format_Alpha8);
    if (alpha.isNull() || alpha.width() == 0 || alpha.height() == 0)
        return {};
    QImage image(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    const QRgb rgb = colour.rgba();
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar *in = alpha.constScanLine(y);
        auto *out = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x) {
            const int a = in[x] * qAlpha(rgb) / 255;
            out[x] = qRgba(qRed(rgb) * a / 255, qGreen(rgb) * a / 255, qBlue(rgb) * a / 255, a);
        }
    }
    const QRectF box = font.boundingRect(index);
    return {image, QPointF(std::floor(box.left()), std::floor(box.top()))};
}

void AudienceView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    forgetLayouts();
}

void AudienceView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A platform that activates every window it shows: the keys stay with the program's window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_focusOwner &&
        m_focusOwner->isVisible())
        m_focusOwner->activateWindow();
}
