/*
 * Checks the period's stored data before a fiscal file is written, reading only. Each audit turns
 * the run's dates and branch into query conditions and answers with messages, a go or stop flag
 * and, for product types, adjustments whose updates run later. The product type audit works in two
 * stages: items without a type are sorted into repairable and not, and only when none is beyond
 * repair are the types themselves checked for completeness. The printer and SAT checks also set
 * flags in the export state.
 */
#include "fiscal_export/screen/auditorias.h"
#include "fiscal_export/screen/estadoexportacao.h"
#include "platform/db/connection.h"

#include <QMap>
#include <QSqlQuery>
#include <algorithm>

namespace nvx::fiscal_export {

namespace {

// The invoices of the run's period, of its branch unless branches are grouped, with
// `condicao` (a fixed text of this unit) added.
int contaNotas(db::Connection& conexao, const EstadoExportacao& estado, const QString& condicao)
{
    // Both ends of the period count. The condition goes straight into the SQL without a bound
    // value, so it must stay a literal of this unit.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM NFISCAL WHERE DTCAD BETWEEN ? AND ? AND ") + condicao;
    QVariantList valores{estado.inicio, estado.fim};
    if (!estado.filial.isEmpty()) {
        sql += QStringLiteral(" AND FILIAL = ?");
        valores << estado.filial;
    }
    return conexao.scalar(sql, valores).toInt();
}

// The operations from `inicio` to `fim` that were not cancelled (OP above "0"), of
// `filial` unless it is empty (branches grouped): a condition on CTR `C` and its values.
QString operacoesDoPeriodo(const QDate& inicio, const QDate& fim, const QString& filial, QVariantList& valores)
{
    // The end is open, one day past the period, so an operation stamped with a time on the last
    // day still counts: a period up to 31 March gives DTPED below 1 April. The values are appended
    // in the order of the placeholders, behind any the caller has already put there, so the
    // condition must stand in the SQL at the matching place.
    QString condicao = QStringLiteral("C.DTPED >= ? AND C.DTPED < ? AND C.OP > '0'");
    valores << inicio << fim.addDays(1);
    if (!filial.isEmpty()) {
        condicao += QStringLiteral(" AND C.FILIAL = ?");
        valores << filial;
    }
    return condicao;
}

QString semTipo(const QString& coluna)
{
    return QStringLiteral("(%1 IS NULL OR TRIM(%1) = '')").arg(coluna);
}

// The type columns that must be filled, in the order they are tested, as one
// condition: CSOSN for the simple regime (CRT 1), CSTNAC for the others.
QString cadastroCompleto(int crt)
{
    // A crt of 0 or less adds neither CSOSN nor CSTNAC, so only the columns common to all regimes
    // are tested then.
    QStringList c{QStringLiteral("CLASSFISC")};
    if (crt == 1)
        c << QStringLiteral("CSOSN");
    if (crt > 1)
        c << QStringLiteral("CSTNAC");
    c << QStringLiteral("UN") << QStringLiteral("ORIGEM") << QStringLiteral("CSTIPIS") << QStringLiteral("CSTCOFINS")
      << QStringLiteral("CSTPIS") << QStringLiteral("CSTIPIE") << QStringLiteral("CSTCOFINSE") << QStringLiteral("CSTPISE");
    QStringList condicoes;
    // ORIGEM merely has to be non-null; the other columns must also hold something besides blanks.
    for (const QString& coluna : c)
        condicoes << (coluna == QLatin1String("ORIGEM") ? QStringLiteral("ORIGEM IS NOT NULL") : QStringLiteral("NOT ") + semTipo(coluna));
    return condicoes.join(QStringLiteral(" AND "));
}

const QString kCorrigir = QStringLiteral("Corrigir antes de gerar o relatório.");

} // namespace

QStringList ChecaTpProd(db::Connection& conexao, const EstadoExportacao& estado, const QString& vNomeArq,
                        QStringList& linhas, AjustesFiscais& ajustes)
{
    // The table name comes from the closed list of item tables, never from outside.
    const auto conhecida = std::find_if(std::begin(kTabelasItens), std::end(kTabelasItens), [&](const char* t) {
        return vNomeArq.compare(QLatin1String(t), Qt::CaseInsensitive) == 0;
    });
    if (conhecida == std::end(kTabelasItens))
        return {};
    // The SQL gets the list's own spelling, not the caller's. A name outside the list has already
    // returned with no types, lines or adjustments.
    const QString tabela = QLatin1String(*conhecida);
    estado.informa(QStringLiteral("Auditando tipo de Produto: ") + tabela.toLower(), 0, 0, 0);

    QVariantList valores;
    const QString periodo = operacoesDoPeriodo(estado.inicio, estado.fim, estado.filial, valores);
    // The left joins keep items whose product or type is missing, and the joined keys tell the
    // cases apart: a null L.NBOOK means no such product, a null T.CODIGO means its type is blank
    // or not registered. DISTINCT leaves one row per product however many items it has.
    QSqlQuery& q = conexao.select(
        QStringLiteral("SELECT DISTINCT M.NBOOK, L.NBOOK, L.TPPROD, T.CODIGO FROM %1 M JOIN CTR C ON C.NPED = M.NPED "
                       "LEFT JOIN LIVROS L ON L.NBOOK = M.NBOOK LEFT JOIN TIPO_PRODUTO T ON T.CODIGO = L.TPPROD "
                       "WHERE %2 AND %3 ORDER BY M.NBOOK")
            .arg(tabela, periodo, semTipo(QStringLiteral("M.TPPROD"))),
        valores);
    struct ItemSemTipo {
        QString nbook, produto, tipo;
        bool tipoCadastrado;
    };
    QList<ItemSemTipo> itens;
    while (q.next())
        itens.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString().trimmed(), !q.value(3).isNull()});
    q.finish();

    QStringList tiposDosReparos;
    for (const ItemSemTipo& i : itens) {
        // This test has to come first: an item without a product has no registered type either,
        // and would otherwise be reported as a type problem.
        if (i.produto.isNull()) {
            linhas << i.nbook + QStringLiteral(" - Produto órfão - sem cadastro");
            continue;
        }
        if (!i.tipoCadastrado) {
            linhas << i.nbook + QStringLiteral(" > ") + i.tipo + QStringLiteral(" - Tipo de produto não cadastrado");
            continue;
        }
        // The product's rows of the period, of the branch, dated after the fiscal
        // lock, would take the product's type.
        AjusteFiscal ajuste;
        ajuste.texto =
            i.nbook + QStringLiteral(" > ") + i.tipo + QStringLiteral(" - Tipo de produto preenchido nos ítens de ") + tabela;
        // One adjustment covers rows of many dates, so it carries the last day of the period. It
        // is thus held back only when the lock reaches that day; a lock inside the period lets it
        // through, and the update itself then leaves the locked days alone.
        ajuste.data = estado.fim;
        ajuste.nbook = i.nbook;
        // Everything is captured by value because the function runs after the audit has returned,
        // when the loop's item is gone.
        ajuste.aplica = [tabela, inicio = estado.inicio, fim = estado.fim, filial = estado.filial, nbook = i.nbook,
                         tipo = i.tipo](db::Connection& c, const QDate& trava) {
            // The type and the product fill the first two placeholders; the period's values must
            // follow them, as the subquery comes last in the statement.
            QVariantList v{tipo, nbook};
            // With a period of 1 to 31 March and a lock on 10 March, the update starts on 11
            // March. A lock before 1 March leaves the start at 1 March.
            const QDate desde = trava.isValid() && trava >= inicio ? trava.addDays(1) : inicio;
            const QString cond = operacoesDoPeriodo(desde, fim, filial, v);
            // The blank-type condition is repeated here so that a row given a type since the audit
            // keeps it.
            c.exec(QStringLiteral("UPDATE %1 SET TPPROD = ? WHERE NBOOK = ? AND %2 AND NPED IN "
                                  "(SELECT C.NPED FROM CTR C WHERE %3)")
                       .arg(tabela, semTipo(QStringLiteral("TPPROD")), cond),
                   v);
        };
        ajustes << ajuste;
        // Added once per product, so the same type can occur many times; AuditaTpProd drops the
        // repeats.
        tiposDosReparos << i.tipo;
    }
    return tiposDosReparos;
}

ResultadoAuditoria AuditaTpProd(db::Connection& conexao, const EstadoExportacao& estado, int crt)
{
    ResultadoAuditoria r;
    QStringList linhasSemTipo, tipos;
    // The three tables feed the same line list and the same adjustments, so one message covers
    // them all.
    for (const char* tabela : kTabelasItens)
        tipos << ChecaTpProd(conexao, estado, QLatin1String(tabela), linhasSemTipo, r.ajustes);
    // Adjustments already collected go back with the refusal. When repairable items are all that
    // was found, this block is skipped and the run may go on.
    if (!linhasSemTipo.isEmpty()) {
        r.podeSeguir = false;
        r.mensagens << QStringLiteral("Ítens sem Tipo de Produto na Movimentação:\n") + linhasSemTipo.join(QLatin1Char('\n'))
                + QStringLiteral("\n\n") + kCorrigir;
        return r;
    }

    // The types the period's items carry, each with whether it is registered and
    // complete, in one query; then those the repairs would give them.
    QVariantList valores;
    QStringList partes;
    // Each pass appends its own dates and branch to the shared values, in the order in which the
    // parts are joined below. With a branch that makes three values per table, nine in all;
    // reordering the parts without the values would bind them wrongly.
    for (const char* tabela : kTabelasItens)
        partes << QStringLiteral("SELECT M.TPPROD FROM %1 M JOIN CTR C ON C.NPED = M.NPED WHERE %2 AND NOT %3")
                      .arg(QLatin1String(tabela), operacoesDoPeriodo(estado.inicio, estado.fim, estado.filial, valores),
                           semTipo(QStringLiteral("M.TPPROD")));
    // Three columns in fixed order: code, name and a 1 or 0 for completeness. The lambda below
    // reads them by position.
    const QString situacao = QStringLiteral("T.CODIGO, T.NOME, CASE WHEN %1 THEN 1 ELSE 0 END").arg(cadastroCompleto(crt));
    QMap<QString, QString> incompletosPorTipo;
    // `primeira` is the position of T.CODIGO: 1 in the first query, where the item's type stands
    // before it, and 0 in the second. Keying by type keeps one line per type and sorts the message
    // by type.
    auto avalia = [&](const QString& tipo, QSqlQuery& q, int primeira) {
        if (q.value(primeira).isNull())
            incompletosPorTipo.insert(tipo, tipo + QStringLiteral(" - Tipo de produto não cadastrado"));
        else if (q.value(primeira + 2).toInt() == 0)
            incompletosPorTipo.insert(tipo, q.value(primeira).toString().trimmed() + QStringLiteral(" - ")
                                                + q.value(primeira + 1).toString().trimmed());
    };
    {
        QSqlQuery& q = conexao.select(QStringLiteral("SELECT U.TPPROD, ") + situacao
                                          + QStringLiteral(" FROM (SELECT DISTINCT TPPROD FROM (")
                                          + partes.join(QStringLiteral(" UNION "))
                                          + QStringLiteral(") X) U LEFT JOIN TIPO_PRODUTO T ON T.CODIGO = U.TPPROD"),
                                      valores);
        while (q.next()) {
            const QString tipo = q.value(0).toString().trimmed();
            // A type already in use has just been judged here, so it is taken off the list; what
            // remains are types that only the repairs would bring in.
            tipos.removeAll(tipo);
            avalia(tipo, q, 1);
        }
        q.finish();
    }
    tipos.removeDuplicates();
    for (const QString& tipo : tipos) {
        QSqlQuery& q = conexao.select(QStringLiteral("SELECT ") + situacao + QStringLiteral(" FROM TIPO_PRODUTO T WHERE T.CODIGO = ?"),
                                      {tipo});
        if (q.next())
            avalia(tipo, q, 0);
        q.finish();
    }
    const QStringList incompletos = incompletosPorTipo.values();
    if (!incompletos.isEmpty()) {
        r.podeSeguir = false;
        r.mensagens << QStringLiteral("Tipos de Produto com cadastro incompleto:\n") + incompletos.join(QLatin1Char('\n'))
                + QStringLiteral("\n") + kCorrigir;
    }
    return r;
}

ResultadoAuditoria AuditaNFNaoAutorizada(db::Connection& conexao, const EstadoExportacao& estado)
{
    if (contaNotas(conexao, estado, QStringLiteral("STATUSNF IN (1, 2, 9)")) == 0)
        return {};
    ResultadoAuditoria r;
    r.podeSeguir = false;
    r.mensagens << QStringLiteral("Existem Notas em Contingência ou Não Autorizadas neste período.\n") + kCorrigir;
    return r;
}

ResultadoAuditoria ChecaNVCASH(db::Connection& conexao, EstadoExportacao& estado)
{
    // Cleared first, so that a run for a branch without printers does not keep the flag of an
    // earlier one.
    estado.vTemNVCASH = false;
    QStringList impressoras;
    {
        QString sql = QStringLiteral("SELECT NUMERODEFABRICACAO FROM R01");
        QVariantList valores;
        if (!estado.filial.isEmpty()) {
            sql += QStringLiteral(" WHERE FILIAL = ?");
            valores << estado.filial;
        }
        QSqlQuery& q = conexao.select(sql + QStringLiteral(" ORDER BY NUMERODEFABRICACAO"), valores);
        while (q.next())
            impressoras << q.value(0).toString();
    }
    ResultadoAuditoria resultado;
    // A printer with missing reductions does not end the loop, so the screen gets the complete
    // list at once. The serial number is compared as stored and trimmed only for the message.
    for (const QString& serie : impressoras) {
        // The printer's coupons of the period on a day without its Z reduction.
        const int semReducao = conexao
                                   .scalar(QStringLiteral("SELECT COUNT(*) FROM R04 C WHERE C.NUMERODEFABRICACAO = ? "
                                                          "AND C.DATA BETWEEN ? AND ? AND NOT EXISTS (SELECT 1 FROM R02 Z "
                                                          "WHERE Z.NFABRICACAO = C.NUMERODEFABRICACAO AND Z.DATA = C.DATA)"),
                                           {serie, estado.inicio, estado.fim})
                                   .toInt();
        // Set for a printer found in R01 even when it has no coupons in the period.
        estado.vTemNVCASH = true;
        if (semReducao > 0) {
            resultado.podeSeguir = false;
            resultado.mensagens << QStringLiteral("Estão faltando Reduções Z do ECF %1 para gerar o SPED.\n"
                                                  "Entre em contato com o suporte.")
                                       .arg(serie.trimmed());
        }
    }
    return resultado;
}

void ChecaSAT(db::Connection& conexao, EstadoExportacao& estado)
{
    estado.vTemSAT = contaNotas(conexao, estado, QStringLiteral("TPNF = 'CE'")) > 0;
}

} // namespace nvx::fiscal_export
