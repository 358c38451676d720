#pragma once

#include "audience/audiencesettings.h"

#include <QHash>
#include <QImage>
#include <QPointer>
#include <QTextBlock>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <unordered_map>
#include <vector>

class QGlyphRun;
class QPainter;
class QRawFont;
class QTextDocument;
class QTextLayout;

/**
 * The audience window: the words of a document, large, on black (or in their own colours),
 * with the line that holds the caret a third of the way down.
 *
 * It lays out only the paragraphs it shows, at its own width and scale, straight from the
 * document it follows (which stays the text pane's): a song of any length costs a screenful of
 * layout, and a caret move that stays on its line costs nothing. Pictures in the words are not
 * shown. It never takes the keyboard focus; should the platform activate it anyway, it hands
 * the activation back to `focusOwner`.
 */
class AudienceView : public QWidget
{
    Q_OBJECT

public:
    /** The width, in the document's pixels, that the words get at 100 %: the base scale is the
     * window's width over this. */
    static constexpr double ReferenceWidth = 480.0;

    explicit AudienceView(QWidget *focusOwner = nullptr);
    ~AudienceView() override;

    /** Follows `document` (not owned; it may be destroyed first). */
    void setDocument(const QTextDocument *document);
    /** Nothing is shown while blank: an empty screen of the background colour. */
    void setBlank(bool blank);
    bool isBlank() const { return m_blank; }
    /** The caret's position in the document; the view scrolls when its line changes. */
    void setCaretPosition(int position);
    void setFontPercent(int percent);
    /** `paneBase` and `paneText` are the colours the words' own colours fall back on. */
    void setColours(AudienceSettings::Colours colours, const QColor &paneBase,
                    const QColor &paneText);

    /** The words' size on screen against their size in the text pane. */
    double scale() const;
    /** The text of the lines on screen, top to bottom, one per line. */
    QStringList shownLines() const;
    /** Where the caret's line stands, in window pixels; empty while nothing is shown. */
    QRect caretLineRect() const;
    QColor backgroundColour() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Laid
    {
        std::unique_ptr<QTextLayout> layout;
        double height = 0; // margins included
        double topMargin = 0;
    };
    struct Placed
    {
        QTextBlock block;
        double y = 0; // the block's top, margins included, in document pixels
    };
    struct Glyph
    {
        QImage image; // coloured, premultiplied
        QPointF offset;
    };
    struct Anchor
    {
        int block = -1;
        int line = -1;
        bool operator==(const Anchor &) const = default;
    };

    const Laid &laid(const QTextBlock &block) const;
    double margin() const;
    double layoutWidth() const;
    Anchor anchorOf(int position) const;
    std::vector<Placed> place() const;
    void drawBlock(QPainter &painter, const Laid &block, QPointF origin, const QColor &pen) const;
    void drawRun(QPainter &painter, const QGlyphRun &run, QPointF origin,
                 const QColor &colour) const;
    static Glyph glyph(const QRawFont &font, quint32 index, const QColor &colour);
    void forgetLayouts();
    void followCaret();
    void followSoon();

    QPointer<QWidget> m_focusOwner;
    QPointer<const QTextDocument> m_document;
    QMetaObject::Connection m_contents;
    bool m_blank = true;
    int m_caret = 0;
    Anchor m_anchor;
    QTimer m_follow;
    int m_fontPercent = 100;
    AudienceSettings::Colours m_colours = AudienceSettings::Colours::WhiteOnBlack;
    QColor m_paneBase = Qt::white;
    QColor m_paneText = Qt::black;
    /** By block number; a map whose entries stay where they are while others are added. */
    mutable std::unordered_map<int, Laid> m_layouts;
    /** Glyph images by font, then by glyph and colour. */
    mutable QHash<QString, QHash<quint64, Glyph>> m_glyphs;
    mutable int m_glyphCount = 0;
};
