/*
 * Moves a duplicate customer's rows to the kept customer's code, driven by a table of columns
 * instead of one hand-written update per table. JuntarCl checks both codes, then within one
 * transaction repoints each listed reference, fills the kept record's gaps, deletes the duplicate
 * and logs the merge. The gaps are read from the duplicate's own row, so that step has to come
 * before the delete. JuntarCl walks only the list of references; the list of ignored columns
 * records decisions and drives nothing here.
 */
#include "parties/juncaoclientes.h"

#include "core/bib/bib_logs.h"
#include "platform/base/utf8.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"

namespace nvx::parties {

// Built on the first call and returned by reference. Each entry becomes one update, so a table
// with several customer columns, such as CTR, has one entry per column. A customer and a supplier
// can share a code, since CLIFORN is keyed by CODIGO and TIPO; a condition such as TIPO = 'C'
// keeps the supplier's rows of a mixed table where they are.
const std::vector<ReferenciaParte>& ReferenciasCliente()
{
    // The fourth field guards keys. With CFDESC and FORNEC, if both customers have a row for
    // supplier 7, the duplicate's row is dropped and the kept one stays; its rows for other
    // suppliers move.
    static const std::vector<ReferenciaParte> lista = {
        {"CTRPED", "CLIFORN", "OP in ('R', 'O')", ""},
        {"CTR", "CLIFORN", "TIPO = 'C'", ""},
        {"CTR", "CGR", "", ""},
        {"CTRINV", "CLIFORN", "", ""},
        {"MOVFIN", "CLIFORN", "TIPO = 'C'", ""},
        {"CAIXA", "CLIFORN", "", ""},
        {"NFISCAL", "CLIFORN", "TIPOCF = 'CL'", ""},
        {"CFDESC", "CLIFORN", "", "FORNEC"},
        {"CFLV", "CLIFORN", "", "NBOOK"},
        {"ENTREGA", "CODIGO", "TIPO = 'C'", ""},
        {"CONTATOS", "CODIGO", "TIPO = 'C'", ""},
        {"CREDCL", "CLIFORN", "", ""},
        // Beyond the movements: every other column that names a customer.
        {"OUTNF", "CLIFORN", "TIPO = 'CL'", ""},
        {"ALUNOS", "CODIGO", "", ""},
        {"ALUNOS", "ESCOLA", "", ""},
        {"COMCLI", "CLIENTE", "", "VENDEDOR"},
        {"VENDEDOR", "COD_CLIENTE", "", ""},
        {"CLIFORN", "INSTITUICAO", "TIPO = 'C'", ""},
        {"CTR", "INSTITUICAO", "", ""},
        {"CTRPED", "INSTITUICAO", "", ""},
        {"SERIES", "INSTITUICAO", "", ""},
        {"EMPRESA", "INSTITUICAO", "", ""},
        {"CAIXA", "CGR", "", ""},
        {"MOVFIN", "CGR", "", ""},
        // Grouped boleto instalments are kept whole in AGRFIN and come back to
        // MOVFIN when the group is undone, so they follow the customer too.
        {"AGRFIN", "CLIFORN", "TIPO = 'C'", ""},
        {"AGRFIN", "CGR", "", ""},
        {"CTRREC", "CLIENTE", "", ""},
        {"RECIBOS", "CLIENTE", "", ""},
        {"SDCLI", "CLIFORN", "", "-"},
        {"APOSTILAS", "CLIFORN", "", ""},
        {"CTRLISTA", "CLIFORN", "", ""},
        {"ETIQUETAS", "CLIFORN", "", ""},
    };
    return lista;
}

// The decision is made per column, not per table: EMPRESA.CLIENTE stays here while
// EMPRESA.INSTITUICAO is repointed by the list above.
const std::vector<ColunaIgnorada>& ColunasIgnoradasCliente()
{
    static const std::vector<ColunaIgnorada> lista = {
        {"AUDITORIA", "CLIFORN", "the audit log keeps events as they were recorded"},
        {"LOGUS", "CLIFORN", "the user log keeps operations as they were recorded (the merge adds its own row)"},
        {"CCE", "CLIFORN", "correction letters as sent to the tax authority"},
        {"NFEMITIDAS", "CLIFORN", "imported invoices as issued"},
        {"NFINUTIL", "CLIFORN", "voided invoice numbers as sent to the tax authority"},
        {"CREDFF", "CLIFORN", "supplier credits"},
        {"FFEXT", "COD_CLIENTE", "the company's own code at an outside supplier"},
        {"EMPRESA", "CLIENTE", "a flag, not a code"},
        {"SERIES", "ESCOLA", "a school name, not a code"},
        {"EST_CORTE_CSG", "CLIFORN", "consigned stock at a cut-off date, rebuilt from the movements"},
        {"MOVEST_CSG", "CLIFORN", "consigned movement summary of a period, rebuilt from the movements"},
        {"AXLKP", "CLIFORN", "a screen's scratch row"},
        {"AXREC", "CLIFORN", "a report's work rows, rebuilt each time"},
        {"AXREC", "CLIENTE", "a report's work rows, rebuilt each time"},
        {"AXRELNF", "CLIFORN", "a report's work rows, rebuilt each time"},
        {"AXATPED", "CLIFORN", "a report's work rows, rebuilt each time"},
        {"AXITSEP", "CLIFORN", "a report's work rows, rebuilt each time"},
        {"AXRECLV", "CLIFORN", "a report's work rows, rebuilt each time"},
    };
    return lista;
}

namespace {

// "Greater than 0" of a number, a flag or a date (any date counts).
bool positivo(const QVariant& v)
{
    if (v.isNull())
        return false;
    const int id = v.typeId();
    if (id == QMetaType::QDate || id == QMetaType::QDateTime)
        return true;
    // Text is tried as a number first: "0" is not positive and "12.5" is. Text that is no number,
    // such as "S", counts when it is not blank.
    if (id == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        return ok ? d > 0 : !v.toString().trimmed().isEmpty();
    }
    return v.toDouble() > 0;
}

// Tells whether the kept record has a gap: null, zero, blank text or text that reads as zero, such
// as "0.00". It is not the exact opposite of positivo, as -5 satisfies neither.
bool vazioOuZero(const QVariant& v)
{
    if (v.isNull())
        return true;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const double d = v.toString().toDouble(&ok);
        return ok ? d == 0 : v.toString().trimmed().isEmpty();
    }
    if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime)
        return false;
    return v.toDouble() == 0;
}

// Copies a column only when the duplicate has something to give and the kept record has nothing.
// With LIMITE 500 on the duplicate and 0 on the kept record, 500 is taken; with 300 on the kept
// record, 300 stays.
void preencheLacunasCliente(db::Connection& conn, const QString& antigo, const QString& novo)
{
    const QString tipo = QStringLiteral("C");
    const QVariantMap velho = RegistroParte(conn, antigo, tipo), mantido = RegistroParte(conn, novo, tipo);
    QVariantMap toma;
    for (const ColunaRegistro& c : ColunasRegistroParte()) {
        const QString nome = QString::fromLatin1(c.nome);
        const QVariant v = velho.value(nome), k = mantido.value(nome);
        if (v.isNull())
            continue;
        // Text columns go by blankness alone, so a text "0" is content here; the zero tests apply
        // to the other columns.
        if (c.texto ? !v.toString().trimmed().isEmpty() && k.toString().trimmed().isEmpty()
                    : positivo(v) && vazioOuZero(k))
            toma.insert(nome, v);
    }
    GravaColunasParte(conn, novo, tipo, toma);
}

} // namespace

void JuntarCl(db::Connection& conn, const QString& antigo, const QString& novo)
{
    // Equal codes must stop here, because the delete at the end would remove the record meant to
    // be kept. Two empty codes are also caught by this test and get this message.
    if (antigo == novo)
        throw RecusaJuncao(QStringLiteral("Os clientes selecionados possuem o mesmo código"));
    if (antigo.trimmed().isEmpty() || novo.trimmed().isEmpty())
        throw RecusaJuncao(QStringLiteral("Preencha os dois campos para continuar."));
    db::Transaction t(conn);
    for (const QString& c : {antigo, novo})
        if (conn.scalar(QStringLiteral("select count(*) from CLIFORN where CODIGO = ? and TIPO = 'C'"), {c}).toInt() != 1)
            throw RecusaJuncao(u8("Cliente não encontrado: ") + c);
    // Runs before the gaps are read because the list includes CLIFORN.INSTITUICAO: a value later
    // copied from the duplicate's row no longer names the code about to be deleted.
    for (const ReferenciaParte& r : ReferenciasCliente())
        RepointaReferencia(conn, r, antigo, novo);
    preencheLacunasCliente(conn, antigo, novo);
    conn.exec(QStringLiteral("delete from CLIFORN where CODIGO = ? and TIPO = 'C'"), {antigo});
    Bib::GravaLogUS(QStringLiteral("JuntarCL"), antigo, novo, 0);
    t.commit();
}

} // namespace nvx::parties
