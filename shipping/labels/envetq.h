#pragma once
// The error the label units raise: a Portuguese message for the caller to show.
#include <QString>
#include <stdexcept>

namespace nvx::labels {

class ENvETQ : public std::runtime_error {
public:
    explicit ENvETQ(const QString& message);
    QString message() const { return message_; }

private:
    QString message_;
};

} // namespace nvx::labels
