/*
 * Turns a failure into a warning box for the user. Protegido passes whatever its handler throws to
 * TrataExcecao, which picks the text by exception type; MostraExcecao then has ReescreveMensagem
 * translate it.
 */
#include "core/sistema/tratadorexcecoes.h"
#include "platform/base/abort.h"
#include "platform/db/dberror.h"
#include "platform/ui/ui.h"

namespace nvx::core {

QString ReescreveMensagem(const QString& message)
{
    QString m = message;
    if (m.contains(QLatin1String("must have"))) {
        const int first = int(m.indexOf(QLatin1Char('\'')));
        if (first < 0) {
            m = QStringLiteral("Existem Campos de Preenchimento Obrigatório");
        } else {
            // For "Field 'NOME' must have a value" the quotes are at 6 and 11, so the 4 characters
            // between them are taken. Without a closing quote the name stays empty.
            const int second = int(m.indexOf(QLatin1Char('\''), first + 1));
            const QString field = second < 0 ? QString() : m.mid(first + 1, second - first - 1);
            m = QLatin1Char('\'') + field + QLatin1Char('\'') + QStringLiteral(" é um campo de preenchimento obrigatório");
        }
    }
    // Each test looks at the text as rewritten so far; a message that matches none is shown
    // unchanged.
    if (m.contains(QLatin1String("Key violation")))
        m = QStringLiteral("Duplicidade de Chaves");
    if (m.contains(QLatin1String("not a valid date")))
        m = QStringLiteral("Data inválida !!!");
    if (m.contains(QLatin1String("not a valid time")))
        m = QStringLiteral("Data/Hora inválida !!!");
    if (m.contains(QLatin1String("Invalid input")))
        m = QStringLiteral("Entrada de dados inválida\rUse <ESC> para abandonar as alterações");
    return m;
}

void MostraExcecao(const QString& message)
{
    if (message.isEmpty())
        return;
    ui::ui().message(QStringLiteral("Atenção!"), ReescreveMensagem(message), ui::Icon::Warning, ui::Ok);
}

void TrataExcecao(std::exception_ptr error)
{
    try {
        // The pointer must not be null. Abort is caught ahead of the broader clauses.
        std::rethrow_exception(error);
    } catch (const Abort&) {
    } catch (const db::DbError& e) {
        MostraExcecao(e.message());
    } catch (const std::exception& e) {
        MostraExcecao(QString::fromUtf8(e.what()));
    } catch (...) {
        // Whatever else was thrown ends the operation, never the program.
        MostraExcecao(QStringLiteral("Ocorreu um erro inesperado. A operação foi interrompida."));
    }
}

void Protegido(const std::function<void()>& handler)
{
    try {
        handler();
    } catch (...) {
        TrataExcecao(std::current_exception());
    }
}

} // namespace nvx::core
