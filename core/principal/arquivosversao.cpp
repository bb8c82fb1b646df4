/*
 * Parses the update server's fixed-column files from bytes already in memory, without any disk or
 * network access. Both readers split the content with the same helper and then cut fields by
 * position, passing dates to DataArquivoVersao. Malformed input shows up as false, an invalid date
 * or a shorter list, not as an exception.
 */
#include "core/principal/arquivosversao.h"

#include <QByteArray>
#include <QStringList>

namespace nvx::core {

namespace {

QStringList linhas(const QByteArray& conteudo)
{
    QStringList r;
    for (const QByteArray& l : conteudo.split('\n')) {
        // Latin-1 turns each byte into one character, so column positions equal byte positions.
        QString t = QString::fromLatin1(l);
        t.remove(QLatin1Char('\r'));
        r << t;
    }
    // A final line break does not start a line.
    if (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    return r;
}

} // namespace

QDate DataArquivoVersao(const QString& texto)
{
    const QString t = texto.trimmed();
    if (t.size() != 8 || t[2] != QLatin1Char('/') || t[5] != QLatin1Char('/'))
        return {};
    bool a, b, c;
    const int d = t.left(2).toInt(&a), m = t.mid(3, 2).toInt(&b), y = t.mid(6, 2).toInt(&c);
    if (!a || !b || !c)
        return {};
    // The form may be right and the day impossible: "31/02/24" reaches this point and yields an
    // invalid QDate, which callers test with isValid.
    return QDate(2000 + y, m, d);
}

bool LeArquivoVersao(const QByteArray& conteudo, const QString& sistema, ArquivoVersao& v)
{
    const QStringList ls = linhas(conteudo);
    bool temSql = false, temSistema = false;
    // Cut to the width of the key column, since a longer code could never equal a key.
    const QString codigo = sistema.toUpper().left(10);
    for (const QString& l : ls) {
        const QString chave = l.left(10).trimmed();
        // Only the first line of each key counts. Positions here start at 0, so mid(10, 8) is
        // columns 11-18. On a false return v may already be partly filled.
        if (chave == QLatin1String("ARQSQL") && !temSql) {
            bool numero = false;
            v.arqSql = l.mid(10, 8).trimmed().toInt(&numero);
            if (!numero || v.arqSql < 0)
                return false;
            temSql = true;
        } else if (chave == codigo && !temSistema) {
            v.versao = l.mid(10, 8).trimmed();
            v.data = DataArquivoVersao(l.mid(18, 8));
            v.backup = l.mid(26, 3) == QLatin1String("BKP");
            if (v.versao.isEmpty() || !v.data.isValid())
                return false;
            temSistema = true;
        }
    }
    return temSql && temSistema;
}

QList<NotaVersao> NotasNovas(const QByteArray& conteudo, const QString& palavra, const QString& ultima)
{
    QStringList ls = linhas(conteudo);
    QList<NotaVersao> r;
    if (ls.isEmpty())
        return r;
    ls.removeLast();
    qsizetype i = 0;
    while (i < ls.size() && ls[i].left(11).trimmed() != palavra)
        ++i;
    // Stops at the first line of another word, which is why a word's lines must be consecutive.
    for (; i < ls.size() && ls[i].left(11).trimmed() == palavra; ++i) {
        const QString versao = ls[i].mid(11, 7).trimmed();
        if (versao > ultima) {
            const QDate data = DataArquivoVersao(ls[i].mid(18, 8));
            // A malformed line ends the notes: what follows cannot be trusted to be in order.
            if (versao.isEmpty() || !data.isValid())
                break;
            r.push_back({versao, data});
        }
    }
    return r;
}

QString ArquivoNotas(const QString& palavra, const QString& versao)
{
    QString digitos;
    // Word "ABC" with version "4.12.3" gives "ABC4123.TXT".
    for (QChar c : versao)
        if (c.isDigit())
            digitos += c;
    return palavra + digitos + QStringLiteral(".TXT");
}

} // namespace nvx::core
