#pragma once
#include <QApplication>

namespace nvx::core {

// The application object: an error that escapes any event handler reaches the
// application-wide handler instead of ending the program.
class NvAplicacao : public QApplication {
public:
    NvAplicacao(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace nvx::core
