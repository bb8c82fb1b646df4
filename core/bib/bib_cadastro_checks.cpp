/*
 * Checks registration data before it is used in an invoice or a save, and answers related tax
 * questions about the customer. The document check works on its arguments alone, with one routine
 * finding the error text and another showing it. The customer checks read the current rows of
 * DM->CF and DM->Entrega, so the caller must have positioned the customer row first. The company
 * check runs its own query for the working branch. Return values point in different directions: a
 * validation gives true for a good document, while the completeness checks give true when
 * something is missing or wrong.
 */
#include "core/bib/bib_cadastro_checks.h"
#include "core/bib/bib_lookups.h"
#include "core/bib/bib_textos.h"
#include "core/bib/dvs.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/base/digitos.h"
#include "platform/db/query.h"
#include "platform/ui/ui.h"

using nvx::core::DM;
using nvx::core::principal;

namespace Bib {

namespace {

// The empty test comes first because front() needs at least one character.
bool repetido(const QString& digitos)
{
    return !digitos.isEmpty() && digitos.count(digitos.front()) == digitos.size();
}

// A column holding only blanks counts as empty.
bool vazio(const nvx::db::DataSet& ds, const char* coluna)
{
    return ds[QString::fromLatin1(coluna)].asString().trimmed().isEmpty();
}

// A phone may hold digits, blanks, parentheses and hyphens; letters and these
// symbols are refused.
bool telefoneComSimbolos(const QString& tel)
{
    static const QString simbolos = QStringLiteral("`~'\"@!#$%^&*_+=|/\\{}[]:;,.<>");
    for (const QChar ch : tel)
        if (ch.isLetter() || simbolos.contains(ch))
            return true;
    return false;
}

// Only the message depends on `mostrar`; the callers return the same result with or without it.
void avisa(bool mostrar, const QString& texto)
{
    if (mostrar)
        nvx::ui::ui().message(QStringLiteral("Atenção"), texto, nvx::ui::Icon::Error);
}


} // namespace

QString ErroCNPJCPF(const QString& tipo, const QString& documento, const QString& uf)
{
    // Exempt cases leave before any digit is looked at, so with the state "EX" even a malformed
    // document passes.
    if (documento.trimmed().isEmpty() || uf.trimmed() == QLatin1String("EX"))
        return {};
    // Punctuation is dropped before counting, so "111.222.333-44" is measured as 11 digits.
    const QString d = SoDigitos(documento);
    // An empty type matches neither pair, so then only the length and the check digits decide.
    if ((tipo == QLatin1String("F") && d.size() == 14) || (tipo == QLatin1String("J") && d.size() == 11))
        return QStringLiteral("Tipo (Física/Jurídica) incompatível com CNPJ/CPF");
    // The length picks the validator; a count other than 11 or 14 satisfies neither branch and
    // falls to the invalid message.
    if (!repetido(d) && ((d.size() == 11 && DVs::ValidaCPF(d)) || (d.size() == 14 && DVs::ValidaCNPJ(d))))
        return {};
    return QStringLiteral("CNPJ/CPF inválido");
}

bool ValidaCNPJCPF(const QString& tipo, const QString& documento, const QString& uf)
{
    const QString erro = ErroCNPJCPF(tipo, documento, uf);
    if (erro.isEmpty())
        return true;
    nvx::ui::showMessage(erro);
    return false;
}

bool ChecaCadastroNF(int entrega, bool mostrar)
{
    const nvx::db::DataSet& cf = DM->CF;
    const QString estado = cf[QStringLiteral("ESTADO")].asString().trimmed();
    const QString fj = cf[QStringLiteral("FJ")].asString().trimmed();
    const bool exterior = estado == QLatin1String("EX");
    const bool estrangeiro = cf[QStringLiteral("ESTRANGEIRO")].asBoolean();
    // Gaps are collected rather than returned one by one, so a single message names them all.
    QString falta;
    if (vazio(cf, "CGC") && !exterior && !estrangeiro)
        falta += QStringLiteral("CNPJ/CPF, ");
    // Anything but "J" needs this field, an empty person type included.
    if (vazio(cf, "INSCR") && fj != QLatin1String("J") && !exterior)
        falta += QStringLiteral("IE/RG, ");
    if (vazio(cf, "INSCR") && fj == QLatin1String("F") && estrangeiro)
        falta += QStringLiteral("ID Estrangeiro, ");
    if (vazio(cf, "RAZSOCIAL"))
        falta += QStringLiteral("Razão Social, ");
    // Judged by its digits, so a CEP holding only mask characters such as "-" counts as missing.
    if (SoDigitos(cf[QStringLiteral("CEP")].asString()).isEmpty())
        falta += QStringLiteral("CEP, ");
    if (vazio(cf, "ENDERECO"))
        falta += QStringLiteral("Endereço, ");
    if (vazio(cf, "NUM"))
        falta += QStringLiteral("Número, ");
    if (vazio(cf, "BAIRRO"))
        falta += QStringLiteral("Bairro, ");
    if (vazio(cf, "CIDADE"))
        falta += QStringLiteral("Cidade, ");
    if (estado.isEmpty())
        falta += QStringLiteral("UF");
    if (!falta.isEmpty()) {
        avisa(mostrar, QStringLiteral("Cadastro incompleto (") + falta + QStringLiteral("). Corrija antes de prosseguir. "));
        return true;
    }
    const QString tel = cf[QStringLiteral("TEL")].asString();
    // Counts digits only: 14 still pass, 15 are refused, and an empty phone passes this test and
    // the next.
    if (SoDigitos(tel).size() >= 15) {
        avisa(mostrar, QStringLiteral("Telefone com mais de 14 dígitos. Corrija antes de prosseguir. "));
        return true;
    }
    if (telefoneComSimbolos(tel)) {
        avisa(mostrar, QStringLiteral("Telefone contém letras ou símbolos. Corrija antes de prosseguir. "));
        return true;
    }
    // DM->Entrega is read only after AchaEntrega succeeds; otherwise the delivery check is
    // skipped.
    if (entrega > 0 && AchaEntrega(entrega)) {
        const nvx::db::DataSet& e = DM->Entrega;
        QString faltaEntrega;
        if (vazio(e, "NUME"))
            faltaEntrega += QStringLiteral("Número, ");
        if (vazio(e, "BAIRROE"))
            faltaEntrega += QStringLiteral("Bairro, ");
        if (vazio(e, "CIDE"))
            faltaEntrega += QStringLiteral("Cidade, ");
        if (vazio(e, "UFE"))
            faltaEntrega += QStringLiteral("Estado");
        if (!faltaEntrega.isEmpty()) {
            avisa(mostrar, QStringLiteral("Cadastro de Entrega incompleto (") + faltaEntrega + QStringLiteral(").")
                               + QStringLiteral(" Corrija antes de prosseguir. "));
            return true;
        }
    }
    return false;
}

bool FaltaDadosEmpresa()
{
    nvx::db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select razsocial, endereco, num, bairro, cep, codmun, estado, cgc, inscr, email"
                            " from empresa where filial=:f"));
    q.setParam(QStringLiteral("f"), principal().vFilial);
    q.open();
    // A branch without a company row counts as incomplete.
    bool falta = q.eof();
    // Every selected column is mandatory: adding one to the select makes it required here. The
    // loop stops at the first gap.
    for (int i = 0; !falta && i < q.fieldCount(); ++i) {
        const nvx::db::Field& f = q.field(i);
        // CODMUN is a number, so its missing value is 0 rather than blank text; the name is
        // compared without regard to case.
        falta = f.name().compare(QLatin1String("CODMUN"), Qt::CaseInsensitive) == 0 ? f.asInteger() == 0
                                                                                      : f.asString().trimmed().isEmpty();
    }
    if (falta)
        nvx::ui::showMessage(QStringLiteral("Estão faltando dados cadastrais ou email da Empresa\r"
                                            "Entre em Utilitários > Parâmetros Empresa e preencha os dados"));
    return falta;
}

bool EhConsumidorFinal(const QString& tpnf)
{
    const nvx::db::DataSet& cf = DM->CF;
    if (cf[QStringLiteral("FJ")].asString().trimmed() == QLatin1String("F"))
        return true;
    if (cf[QStringLiteral("ESTRANGEIRO")].asBoolean() || cf[QStringLiteral("ESTADO")].asString().trimmed() == QLatin1String("EX"))
        return true;
    // The prefix covers both "ISENTO" and "ISENTA", in upper case only.
    if (cf[QStringLiteral("INSCR")].asString().trimmed().startsWith(QLatin1String("ISENT")))
        return true;
    // A contributor on "NC" still gives true, as does a non-contributor on any document.
    return !(cf[QStringLiteral("CONTRIBUINTE")].asBoolean() && tpnf != QLatin1String("NC"));
}

bool CSTComST(const QString& cst)
{
    // Codes are compared as text, so "010" is not taken for "10".
    static const QStringList comST{QStringLiteral("10"),  QStringLiteral("30"),  QStringLiteral("60"),
                                   QStringLiteral("70"),  QStringLiteral("201"), QStringLiteral("202"),
                                   QStringLiteral("203"), QStringLiteral("500")};
    return comST.contains(cst.trimmed());
}

QString FormataCNPJCPF(const QString& texto)
{
    return nvx::FormataCNPJCPF(texto);
}

QString MascaraCNPJCPF(const QString& texto)
{
    // Reducing to digits first lets text that is already punctuated be formatted again.
    return nvx::FormataCNPJCPF(SoNumeros(texto));
}

} // namespace Bib
