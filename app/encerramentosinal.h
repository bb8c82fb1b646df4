#pragma once
// The end of the program asked by the system (SIGTERM at logout or shutdown,
// SIGINT from a terminal): the message loop is left as "Sair" leaves it, so the
// program closes its windows and its connection and ends with status 0.
#include <QObject>

class QCoreApplication;
class QSocketNotifier;

namespace nvx {

// While it lives, SIGTERM and SIGINT end the application's message loop normally;
// afterwards they have their earlier effect again.
class EncerramentoSinal : public QObject {
public:
    explicit EncerramentoSinal(QCoreApplication& app);
    ~EncerramentoSinal() override;
    EncerramentoSinal(const EncerramentoSinal&) = delete;
    EncerramentoSinal& operator=(const EncerramentoSinal&) = delete;

private:
    QSocketNotifier* aviso_ = nullptr;
};

} // namespace nvx
