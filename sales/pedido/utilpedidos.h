#pragma once
#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

// Routines of the order posting engine on the single row of the order-header buffer
// DM->AuxCtr: create it, load it from a stored header, change its columns and keep
// its item totals in step with the item buffer DM->AuxPed. None of them rounds: the
// sums hold the values the items carry. Every routine but IniciaAuxCtr and
// CarregaAuxCtr needs AuxCtr open with its row and raises when it is not.
namespace nvx::sales {

// The stored header tables an operation is loaded from.
enum class TabelaPedido { CTR, CTRPED };

// Why a stored header is loaded; only EstornaNFe (reversing an invoice) changes how
// the header is loaded, the item loads tell more of them apart.
enum class FinalidadeCarga {
    AtOrc, EdPed, ItSemPed, RepEst, NFPos, CupomCgr, SepPed, TrocaNF, ExpedOrc, NFeSubst, EstornaNFe, Apostilas
};

// Recreates AuxCtr with one new row: freight payer "1", one volume, the server date,
// the logged-in user and branch.
void IniciaAuxCtr();

// Operation, party and kind always (an empty party empties it; the kind may be given
// as "C", "F", "X" or as the party kinds "CL", "FF", "FI"); salesperson, carrier and
// institution when not empty; student and delivery address when above 0.
void DefineAuxCtr(const QString& op, const QString& cliforn, const QString& tipo, const QString& vendedor = {},
                  const QString& transp = {}, const QString& instituicao = {}, int aluno = 0, int entrega = 0);

// Replaces AuxCtr by the stored header `nped` of `tabela`. False, after the message
// "Erro ao incluir o cabeçalho do pedido", when it is missing or cannot be copied;
// then AuxCtr is left open and empty.
bool CarregaAuxCtr(TabelaPedido tabela, int nped, FinalidadeCarga finalidade);

void ZeraTotaisAuxCtr();
// Adds the current AuxPed row to the header's totals.
void SomaItemAuxCtr();

// The totals of many AuxPed rows added to the header's in one change of the header
// row: a load of a whole list adds each row with Soma and posts them with Grava (the
// same sums SomaItemAuxCtr makes row by row). AuxPed must be open.
class TotaisItensAuxCtr {
public:
    TotaisItensAuxCtr();
    ~TotaisItensAuxCtr();
    TotaisItensAuxCtr(const TotaisItensAuxCtr&) = delete;
    TotaisItensAuxCtr& operator=(const TotaisItensAuxCtr&) = delete;
    // Adds the current AuxPed row.
    void Soma();
    // Adds what was summed to the header and starts again; nothing when nothing was.
    void Grava();

private:
    struct Campos;
    std::unique_ptr<Campos> campos_;
    double valores_[16] = {};
    int qtde_ = 0;
    bool algum_ = false;
};
// After the current AuxPed row's quantity or price changed, from its previous
// quantity, value and list total.
void AjustaItemAuxCtr(int qtdeAnterior, double valorAnterior, double listaAnterior);
// Before the current AuxPed row is removed.
void SubtraiItemAuxCtr();

// Invoice number (empty: none), document type, series and the CPF or CNPJ of the
// consumer document.
void DefineNFAuxCtr(const QString& nf, const QString& tpnf, const QString& serie, const QString& cpfcnpj);

// The invoice complement: `freteConta` is the freight payer chosen (0 "Emitente",
// 1 "Destinatário", 2 "Terceiros", 3 "Sem Frete").
void DefineComplementoNF(const QString& transp, const QString& especie, const QString& peso, const QString& pliq,
                         const QString& rastreamento, const QString& npedcli, int freteConta, int volumes,
                         const QString& obsnf);

// One column of AuxCtr, named without regard to case, from a text: kind "T" as it
// is, "I" an integer, "F" a number with the decimal comma. Any other kind changes
// nothing. Raises on a column the buffer lacks or a text that is not a number.
void GravaCampoAuxCtr(const QString& campo, const QString& valor, const QString& tipo);

// Freight and accessory expenses typed for a header that carries none yet.
void DefineFreteAuxCtr(double frete, double acessorias);

// The fiscal document of the earlier item `nreg` that a return of operation `op`
// refers to (the document of that item's order, whoever the order now belongs to): its
// NFISCAL columns plus CGC and NOME of the party the document names, keys in upper case;
// empty when the item, its invoice or a single document of it is not found.
std::optional<QVariantMap> AchaNFReferenciada(const QString& op, int nreg);

} // namespace nvx::sales
