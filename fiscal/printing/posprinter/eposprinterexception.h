#pragma once
// The error of the receipt printer: a Portuguese message for the caller to show.
#include <QString>
#include <stdexcept>

namespace nvx::posprinter {

class EPosPrinterException : public std::runtime_error {
public:
    explicit EPosPrinterException(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

} // namespace nvx::posprinter
