#pragma once
#include <QWidget>

class QTimer;

namespace nvx::core {

// The splash window shown while the program starts: borderless, on top, centred,
// with the product name and version. It closes itself after 2500 ms, on any key or
// on a click; the main window frees it when first shown.
class TFrmLogo : public QWidget {
public:
    TFrmLogo();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QTimer* timer_;
};

} // namespace nvx::core
