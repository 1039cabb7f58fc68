#pragma once
#include <QWidget>

namespace xq {

class ColorPalette;

// A drop-down colour button: a swatch of SelectedColor and an arrow. A click
// (or Space) opens a palette of 20 colours and "Other...", which opens the
// colour dialog. Picking a colour sets SelectedColor and raises ColorPicked.
// Colours are 0x00BBGGRR values.
class ColorButton : public QWidget {
    Q_OBJECT
public:
    explicit ColorButton(QWidget *parent = nullptr);
    ~ColorButton() override;

    int SelectedColor() const { return selectedColor_; }
    // Repaints; raises nothing.
    void setSelectedColor(int color);

    bool isPaletteOpen() const;
    // The palette window, for tests and screenshots.
    QWidget *paletteWindow() const;

    // Where the palette opens for a button at `button` (screen pixels):
    // below it, or above when it would pass the screen's bottom; kept inside
    // the screen's left and right edges.
    static QPoint palettePosition(const QRect &button, const QSize &palette, const QRect &screen);

signals:
    void ColorPicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class ColorPalette;
    void togglePalette();
    void openPalette();
    void closePalette();
    void pick(int color);
    void pickOther();

    ColorPalette *palette_;
    int selectedColor_ = 0xFFFFFF;
    bool pressed_ = false;
};

} // namespace xq
