/*
 * Finds products entered more than once and decides which of each pair stays. The audit query
 * sorts its rows by barcode, and the pairing relies on that order because it compares each row
 * only with the one kept so far. Pairing changes no data; it returns a plan of what goes into
 * what. Orphans take a separate path, where the target comes from the table and each merge runs at
 * once in its own transaction.
 */
#include "catalog/duplicados.h"
#include "core/bib/bib_logs.h"
#include "core/bib/bib_produtos.h"
#include "core/forms/tfrmstatus.h"
#include "core/sistema/principal.h"
#include "core/sistema/tdm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QLabel>

namespace nvx::catalog {

using nvx::core::DM;

namespace {

// The publisher and type conditions on the columns of `tabela` ("l." or "").
QString criterios(const QString& editora, int tipo, const QString& tabela)
{
    QString s;
    if (!editora.isEmpty())
        s += QStringLiteral(" and %1publisher = :editora").arg(tabela);
    // The coalesce keeps products without a type among the others; a bare comparison with null
    // would drop them.
    if (tipo == 1)
        s += QStringLiteral(" and %1tpprod = 'L'").arg(tabela);
    else if (tipo == 2)
        s += QStringLiteral(" and coalesce(%1tpprod, '') <> 'L'").arg(tabela);
    return s;
}

} // namespace

void AbreDuplicados(db::Query& q, const QString& editora, bool usado, int tipo)
{
    const QString colunas = QStringLiteral(
        "select l.isbn1, l.nbook, l.author, l.title, l.edition, l.ano, l.list, l.sellpr, l.dtcad, l.flagpr, l.flagdados, "
        "(select case when count(*) = 1 then max(e.disp) else 0 end from estoque e "
        "where e.nbook = l.nbook and e.filial = :filial) as disp from livros l ");
    q.close();
    // For used copies the criteria limit the listed rows only, while the count looks for repeats
    // in the whole catalog. For new products the criteria sit inside the grouping, so they decide
    // which barcodes count as repeated, and the outer query then lists all rows of those barcodes.
    if (usado)
        q.setSql(colunas + QStringLiteral("where l.statcd in ('S', 'U')") + criterios(editora, tipo, QStringLiteral("l.")) +
                 QStringLiteral(" and (select count(*) from livros d where d.isbn1 = l.isbn1 and d.title = l.title "
                                "and d.list = l.list and d.descricao = l.descricao) > 1 "
                                "order by l.isbn1, l.title, l.nbook"));
    else
        q.setSql(colunas + QStringLiteral("where l.isbn1 in (select isbn1 from livros where isbn1 is not null "
                                          "and isbn1 <> '' and (statcd is null or statcd not in ('S', 'U'))") +
                 criterios(editora, tipo, QString()) + QStringLiteral(" group by isbn1 having count(*) >= 2) order by l.isbn1, l.nbook"));
    q.setParam(QStringLiteral("filial"), core::principal().vFilial);
    // The same test as in criterios, since the statement names this parameter only when a
    // publisher was given.
    if (!editora.isEmpty())
        q.setParam(QStringLiteral("editora"), editora);
    q.open();
}

std::vector<ParDuplicado> ParesAutomaticos(const std::vector<ProdutoDuplicado>& lista)
{
    std::vector<ParDuplicado> pares;
    const ProdutoDuplicado* ref = nullptr;
    for (int linha = 0; linha < int(lista.size()); ++linha) {
        const ProdutoDuplicado& p = lista[size_t(linha)];
        // The first row of a barcode has nothing to be compared with and just becomes the
        // reference. The pointer refers into lista, which stays unchanged during the loop.
        if (!ref || ref->isbn.trimmed() != p.isbn.trimmed()) {
            ref = &p;
            continue;
        }
        const QString origemRef = Bib::OrigemCadastro(ref->nbook);
        const QString origem = Bib::OrigemCadastro(p.nbook);
        bool ficaRef;
        if (origemRef != origem)
            ficaRef = origemRef == QLatin1String("Norvane");
        else
            ficaRef = ref->dtcad > p.dtcad;
        if (ficaRef) {
            // With equal origins and rows A of 2020, B of 2022 and C of 2021, A goes into B, B
            // becomes the reference, and then C goes into B. The reference moves only when the
            // current row wins, so a later pair never keeps a product that an earlier one removed.
            pares.push_back({p, *ref, linha});
        } else {
            pares.push_back({*ref, p, linha});
            ref = &p;
        }
    }
    return pares;
}

ResultadoOrfaos JuntarOrfaos(core::TfrmStatus* janela, const std::function<void(int)>& feito)
{
    ResultadoOrfaos r;
    db::Query q(&DM->connection());
    q.setSql(QStringLiteral("select nbook, novo from orfaos where novo is not null"));
    q.open();
    for (; !q.eof(); q.next()) {
        const QString nbook = q[QStringLiteral("nbook")].asString().trimmed();
        const QString novo = q[QStringLiteral("novo")].asString().trimmed();
        if (nbook == novo) {
            ++r.ignorados;
            continue;
        }
        if (janela) {
            janela->lbl1->setText(QStringLiteral("Produtos: ") + nbook + QStringLiteral(" > ") + novo);
            janela->Repinta();
        }
        // The log row and the merge are committed together, and the count and the callback come
        // only after the commit, so they report finished merges.
        db::Transaction t(DM->connection());
        Bib::GravaLogUS(QStringLiteral("JuntarLv"), nbook, novo, 0);
        JuntarLv(nbook, novo, janela);
        t.commit();
        ++r.juntados;
        if (feito)
            feito(r.juntados);
    }
    return r;
}

} // namespace nvx::catalog
