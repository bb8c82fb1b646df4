/*
 * Records a batch of boletos on the receivables rows in a single transaction. The list is split
 * first: ungrouped boletos renumber their one MOVFIN row through block updates, while grouped ones
 * become GrupoEmitido entries for GravaGruposEmitidos. Either half throws GrupoAlterado when a row
 * no longer matches, which leaves the commit unreached. Row and group numbers go back into the
 * caller's list only after the commit.
 */
#include "receivables/emissaoperiodo.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "receivables/atualizacaoblocos.h"
#include "receivables/gruposboleto.h"

#include <algorithm>

namespace nvx::receivables {

namespace {

// The single instalments take their numbers by one statement per block, each still
// open, in no group and with the bank number listed: otherwise another workstation
// issued or changed it meanwhile.
void GravaAvulsos(db::Connection& c, const QString& codigo, const QString& conta,
                  const std::vector<BoletoDoPeriodo*>& avulsos)
{
    constexpr size_t bloco = 150;
    for (size_t inicio = 0; inicio < avulsos.size(); inicio += bloco) {
        QVariantList chaves, ndocto, nrobanco, compl_, listado;
        for (size_t i = inicio; i < std::min(avulsos.size(), inicio + bloco); ++i) {
            const BoletoDoPeriodo& b = *avulsos[i];
            chaves << b.parcelas.front();
            ndocto << b.NDOCTO;
            nrobanco << b.NROBANCO;
            compl_ << b.COMPL;
            listado << b.nroBancoListado.trimmed();
        }
        QVariantList valores;
        QString sql = QStringLiteral("update movfin set ndocto=");
        sql += CasoPorChave(c, QStringLiteral("nreg"), chaves, ndocto, valores);
        // The values must follow the order of the question marks in the text: the case for ndocto,
        // then codigo and conta, then the cases for nrobanco and compl. Moving a piece of the SQL
        // means moving its values too.
        sql += QStringLiteral(", banco=?, conta=?, nrobanco=");
        valores << codigo << conta;
        sql += CasoPorChave(c, QStringLiteral("nreg"), chaves, nrobanco, valores) + QStringLiteral(", compl=");
        sql += CasoPorChave(c, QStringLiteral("nreg"), chaves, compl_, valores);
        sql += QStringLiteral(" where nreg in (") + ChavesDoBloco(chaves, valores)
               + QStringLiteral(") and baixa='N' and coalesce(grupo,0)=0 and coalesce(trim(nrobanco),'')=coalesce(");
        // An empty listed number matches a row whose nrobanco is null or blank, since both sides
        // fall back to ''.
        sql += CasoPorChave(c, QStringLiteral("nreg"), chaves, listado, valores) + QStringLiteral(",'')");
        // A key listed twice in a block also fails here: it matches one row but counts as two.
        if (c.exec(sql, valores) != chaves.size())
            throw GrupoAlterado();
    }
}

} // namespace

void GravaBoletosDoPeriodo(db::Connection& c, const QString& codigo, const QString& conta,
                           std::vector<BoletoDoPeriodo>& boletos)
{
    std::vector<BoletoDoPeriodo*> avulsos, agrupados;
    std::vector<GrupoEmitido> grupos;
    for (BoletoDoPeriodo& b : boletos) {
        if (!b.agrupado) {
            if (b.parcelas.size() != 1)
                throw GrupoAlterado();
            avulsos.push_back(&b);
            continue;
        }
        GrupoEmitido g;
        g.parcelas = b.parcelas;
        g.cliforn = b.CLIFORN;
        g.codigo = codigo;
        g.conta = conta;
        g.ndocto = b.NDOCTO;
        g.nrobanco = b.NROBANCO;
        g.descricao = b.DESCR;
        g.vencimento = b.DTVENCTO;
        g.valor = b.VALOR;
        grupos.push_back(std::move(g));
        // Same index as in grupos, so the results can be paired up after the commit.
        agrupados.push_back(&b);
    }
    db::Transaction t(c);
    GravaAvulsos(c, codigo, conta, avulsos);
    GravaGruposEmitidos(c, grupos);
    t.commit();
    for (BoletoDoPeriodo* b : avulsos)
        b->nregBoleto = b->parcelas.front();
    for (size_t i = 0; i < grupos.size(); ++i) {
        agrupados[i]->nregBoleto = grupos[i].nregBoleto;
        agrupados[i]->grupo = grupos[i].numero;
    }
}

} // namespace nvx::receivables
