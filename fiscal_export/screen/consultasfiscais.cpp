/*
 * Collects the products and units met during an export and answers small lookups about them. Each
 * list is paired with a set of the codes it holds: the set decides whether a code is new, the list
 * keeps the order of arrival. Adding a unit also looks up its description, while the NCM and type
 * name lookups read the database and leave the lists untouched.
 */
#include "fiscal_export/screen/consultasfiscais.h"
#include "platform/db/connection.h"

#include <QSqlQuery>

namespace nvx::fiscal_export {

namespace {

const QString kNcmLivro = QStringLiteral("49019900");

bool umDe(const QString& codigo, std::initializer_list<const char*> lista)
{
    for (const char* c : lista)
        if (codigo == QString::fromUtf8(c))
            return true;
    return false;
}

} // namespace

void ConsultasFiscais::IncluiTblTemp(const QString& vNbook, const QString& vUn)
{
    // The code field holds 6 characters: the key is cut before it is compared, so a
    // longer code is still kept once.
    const QString chave = vNbook.toUpper().trimmed().left(6);
    // " abc1234" gives the key "ABC123", the same as "ABC123" itself.
    if (!codigosProdutos_.contains(chave)) {
        codigosProdutos_.insert(chave);
        // Records are numbered from 1 in order of arrival, and numbering restarts after
        // limpaProdutos.
        produtos_.append({static_cast<int>(produtos_.size()) + 1, chave, QString()});
    }
    // Units are compared exactly as given, so "UN" and "un" are two entries.
    if (!vUn.isEmpty() && !codigosUnidades_.contains(vUn)) {
        codigosUnidades_.insert(vUn);
        unidades_.append({vUn, AchaUnid(vUn)});
    }
}

QString ConsultasFiscais::AchaUnid(const QString& sUnd)
{
    // Two-letter prefixes are tested on the trimmed code, whole codes on the text as it came: "
    // UNID" is UNIDADE, but " BL" falls through to OUTROS.
    const QString ini = sUnd.trimmed().left(2);
    if (sUnd == QLatin1String("BL"))
        return QStringLiteral("BLOCO");
    if (sUnd == QLatin1String("FL"))
        return QStringLiteral("FOLHA");
    if (ini == QLatin1String("UN") || umDe(sUnd, {"CA", "CE", "CP", "CRT"}))
        return QStringLiteral("UNIDADE");
    if (ini == QLatin1String("EX") || ini == QLatin1String("ES"))
        return QStringLiteral("EXEMPLAR");
    if (sUnd == QString::fromUtf8("PÇ") || ini == QLatin1String("PC"))
        return QString::fromUtf8("PEÇA");
    if (ini == QLatin1String("PT") || umDe(sUnd, {"PTS", "BT", "CR"}))
        return QStringLiteral("PACOTE");
    if (ini == QLatin1String("CX") || umDe(sUnd, {"CJ", "LG", "JG1"}))
        return QStringLiteral("CAIXA");
    return QStringLiteral("OUTROS");
}

QString ConsultasFiscais::AchaNCM(const QString& vNbook)
{
    // Two rows are enough to tell a single match from several, so no more are fetched.
    QSqlQuery& q = c_.select(QStringLiteral("SELECT T.CLASSFISC FROM LIVROS L "
                                            "JOIN TIPO_PRODUTO T ON T.CODIGO = L.TPPROD WHERE L.NBOOK = ? LIMIT 2"),
                             {vNbook});
    QString ncm;
    int linhas = 0;
    while (q.next()) {
        ncm = q.value(0).toString().trimmed();
        ++linhas;
    }
    // A single match with a blank NCM answers blank, not the default.
    return linhas == 1 ? ncm : kNcmLivro;
}

QString ConsultasFiscais::NomeTpProd(const QString& tpprod)
{
    if (tpprod == QLatin1String("L"))
        return QStringLiteral("LIVRO");
    return c_.scalar(QStringLiteral("SELECT NOME FROM TIPO_PRODUTO WHERE CODIGO = ?"), {tpprod}).toString();
}

void ConsultasFiscais::limpaProdutos()
{
    // List and set must be emptied together: a code left in the set would never be listed again.
    produtos_.clear();
    codigosProdutos_.clear();
}

void ConsultasFiscais::limpaUnidades()
{
    unidades_.clear();
    codigosUnidades_.clear();
}

} // namespace nvx::fiscal_export
