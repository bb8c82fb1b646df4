#include "receivables/emissaoperiodo.h"
#include "platform/db/connection.h"
#include "platform/db/transaction.h"
#include "receivables/gruposboleto.h"

namespace nvx::receivables {

void GravaBoletosDoPeriodo(db::Connection& c, const QString& codigo, const QString& conta,
                           std::vector<BoletoDoPeriodo>& boletos)
{
    db::Transaction t(c);
    for (BoletoDoPeriodo& b : boletos) {
        if (!b.agrupado) {
            // Still open, in no group and with the bank number listed: otherwise
            // another workstation issued or changed it meanwhile.
            if (b.parcelas.size() != 1
                || c.exec(QStringLiteral("update movfin set ndocto=?, banco=?, conta=?, nrobanco=?, compl=? where nreg=?"
                                         " and baixa='N' and coalesce(grupo,0)=0 and coalesce(trim(nrobanco),'')=coalesce(?,'')"),
                          {b.NDOCTO, codigo, conta, b.NROBANCO, b.COMPL, b.parcelas.front(), b.nroBancoListado.trimmed()})
                       != 1)
                throw GrupoAlterado();
            b.nregBoleto = b.parcelas.front();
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
        b.nregBoleto = GravaGrupoEmitido(c, g, &b.grupo);
    }
    t.commit();
}

} // namespace nvx::receivables
