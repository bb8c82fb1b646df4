#pragma once
// The error of the device transport: a Portuguese message that names the port.
#include <QString>
#include <stdexcept>

namespace nvx::device {

class ENvDevice : public std::runtime_error {
public:
    explicit ENvDevice(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

// A short Portuguese description of a system error number (the C library's own
// texts follow the machine's locale).
QString descricaoErro(int erro);

} // namespace nvx::device
