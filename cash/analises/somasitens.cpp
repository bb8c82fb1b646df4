#include "cash/analises/somasitens.h"

#include "platform/db/connection.h"
#include "platform/db/forwardreader.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace nvx::cash {

namespace {

// A key as the codes compare, without case: ASCII letters in lower case in `curta`
// when it fits and is plain ASCII, else folded in `longa`.
QByteArray ChaveNormal(std::string_view bytes, char (&curta)[32], QByteArray& longa)
{
    if (bytes.size() <= sizeof curta) {
        bool ascii = true;
        for (size_t i = 0; i < bytes.size() && ascii; ++i) {
            const auto ch = static_cast<unsigned char>(bytes[i]);
            ascii = ch < 0x80;
            curta[i] = char(unsigned(ch) - unsigned('A') < 26u ? ch + ('a' - 'A') : ch);
        }
        if (ascii)
            return QByteArray::fromRawData(curta, qsizetype(bytes.size()));
    }
    longa = QString::fromUtf8(bytes.data(), qsizetype(bytes.size())).toCaseFolded().toUtf8();
    return longa;
}

} // namespace

int SomasPorChave::procura(std::string_view bytes) const
{
    char curta[32];
    QByteArray longa;
    const auto it = indice_.constFind(ChaveNormal(bytes, curta, longa));
    return it == indice_.constEnd() ? -1 : *it;
}

int SomasPorChave::indice(const QString& chave) const
{
    const QByteArray b = chave.toUtf8();
    return procura(std::string_view(b.constData(), size_t(b.size())));
}

void SomasPorChave::soma(std::string_view bytes, qint64 qtde, Currency lista, Currency vendas)
{
    if (ultimoIndice_ < 0 || bytes != ultima_) {
        ultima_.assign(bytes);
        char curta[32];
        QByteArray longa;
        const QByteArray k = ChaveNormal(bytes, curta, longa);
        auto it = indice_.constFind(k);
        if (it == indice_.constEnd()) {
            it = indice_.insert(QByteArray(k.constData(), k.size()), int(somas_.size()));
            chaves_ << QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
            somas_.emplace_back();
        }
        ultimoIndice_ = *it;
    }
    SomaItens& s = somas_[size_t(ultimoIndice_)];
    s.qtde += qtde;
    s.lista += lista;
    s.vendas += vendas;
}

SomasPorChave SomaItensPorChave(db::Connection& conn, const FragmentoSql& ctr, const QString& chave, const char* itens)
{
    const bool agrupa = conn.dialect().isPostgres();
    const QString colunas = agrupa ? QStringLiteral("SUM(MOV.QTDE), SUM(MOV.PRLISTA*MOV.QTDE), SUM(MOV.PRUNIT*MOV.QTDE)")
                                   : QStringLiteral("MOV.QTDE, MOV.PRLISTA, MOV.PRUNIT");
    const QString sql = QStringLiteral("SELECT ") + chave + QStringLiteral(", ") + colunas +
                        QStringLiteral(" FROM CTR INNER JOIN ") + QLatin1String(itens) +
                        QStringLiteral(" MOV ON CTR.NPED = MOV.NPED WHERE ") + ctr.sql +
                        (agrupa ? QStringLiteral(" GROUP BY ") + chave : QString());
    SomasPorChave r;
    // The engine steps the rows on a thread of its own while they are summed here.
    struct Lida {
        bool nula = false;
        std::string chave;
        qint64 qtde = 0;
        Currency lista, vendas;
    };
    db::readForwardAhead<Lida>(
        conn, sql, ctr.valoresPara(sql),
        [agrupa](const db::ForwardRow& l, Lida& x) {
            const QByteArrayView b = l.bytes(0);
            x.nula = b.isNull();
            x.chave.assign(b.data(), size_t(b.size()));
            x.qtde = l.integer(1);
            x.lista = Currency::fromDouble(l.number(2));
            x.vendas = Currency::fromDouble(l.number(3));
            if (!agrupa) {
                x.lista = x.lista * x.qtde;
                x.vendas = x.vendas * x.qtde;
            }
        },
        [&r](const Lida& x) {
            if (!x.nula) // no key: no registry row would ever join it
                r.soma(x.chave, x.qtde, x.lista, x.vendas);
        },
        1024, 8);
    return r;
}

QString FonteChaves(const db::Dialect& dialect)
{
    return dialect.isPostgres()
               ? QStringLiteral("(SELECT CAST(value AS citext) AS CHAVE FROM json_array_elements_text(CAST(:CHAVES AS json))) J")
               : QStringLiteral("(SELECT value AS CHAVE FROM json_each(:CHAVES)) J");
}

QString ValorChaves(const QStringList& chaves)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(chaves)).toJson(QJsonDocument::Compact));
}

} // namespace nvx::cash
