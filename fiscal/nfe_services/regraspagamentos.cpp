// The rules on the payments: the means of payment, their sum against the
// document's total and the change given.
#include "fiscal/nfe_model/tnfe.h"
#include "fiscal/nfe_services/contextoregras.h"

namespace nvx::nfe {

void RegrasPagamentos(ContextoRegras& c)
{
    const TNFe& n = c.nfe;
    const TpagCollection& pag = n.pag;
    const Currency vNF = n.Total.ICMSTot.vNF;
    Currency P;
    bool semPagamento = false;
    for (int i = 0; i < pag.Count(); ++i) {
        P += pag[i].vPag;
        semPagamento = semPagamento || pag[i].tPag == fpSemPagamento;
    }

    if (!c.layout4()) {
        // Before layout 4.00 only the NFC-e's sum is checked (the NF-e has no payments then).
        c.rejeita(c.nfce() && P != vNF,
                  "767-Rejeição: NFC-e com somatório dos pagamentos diferente do total da Nota Fiscal");
        return;
    }
    const TdfFinalidadeNFe fin = n.Ide.finNFe;
    if (Entre(fin, {fnNormal, fnComplementar})) {
        c.rejeita(c.nfce() && semPagamento, "899-Rejeição: Informado incorretamente o campo meio de pagamento");
        c.rejeita(c.nfce() && vNF > P, "865-Rejeição: Total dos pagamentos menor que o total da nota");
        c.rejeita(pag.vTroco == Currency() && P > vNF,
                  "866-Rejeição: Ausência de troco quando o valor dos pagamentos informados for maior que o total "
                  "da nota");
        c.rejeita(pag.vTroco > Currency() && vNF != P - pag.vTroco, "869-Rejeição: Valor do troco incorreto");
    } else if (fin == fnDevolucao) {
        for (int i = 0; i < pag.Count(); ++i)
            c.rejeita(pag[i].tPag != fpSemPagamento,
                      "871-Rejeição: O campo Meio de Pagamento deve ser preenchido com a opção Sem Pagamento");
    }
}

} // namespace nvx::nfe
