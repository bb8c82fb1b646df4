#pragma once
#include <QString>
#include <stdexcept>

namespace nvx::report {

// A report definition that cannot be used: the file, the line where reading
// stopped (0 when there is none) and the reason, kept apart so that each caller
// puts together the message its users read. what() joins them.
class ReportDefinitionError : public std::runtime_error {
public:
    enum class Kind {
        Missing,          // the file does not exist or cannot be read
        Invalid,          // empty, cut short, malformed or naming what this format lacks
        NotADefinition,   // a document whose root element is not this format's
    };

    ReportDefinitionError(Kind kind, const QString& path, int line, const QString& reason)
        : std::runtime_error(compose(path, line, reason).toStdString()),
          kind_(kind), path_(path), line_(line), reason_(reason) {}

    Kind kind() const { return kind_; }
    const QString& path() const { return path_; }
    int line() const { return line_; }
    const QString& reason() const { return reason_; }

private:
    static QString compose(const QString& path, int line, const QString& reason)
    {
        QString s = path.isEmpty() ? QStringLiteral("definição em texto")
                                   : QString(QStringLiteral("\"") + path + QStringLiteral("\""));
        if (line > 0)
            s += QStringLiteral(": linha ") + QString::number(line);
        return s + QStringLiteral(": ") + reason;
    }

    Kind kind_;
    QString path_;
    int line_;
    QString reason_;
};

} // namespace nvx::report
