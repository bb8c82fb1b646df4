#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

namespace nvx::db {
class Connection;
}

// The NF-e that replaces a consumer document (NFC-e, SAT coupon or fiscal coupon) of
// a stored sale, apart from its screen: the sale found by its coupon or order number,
// the check that the coupon was not replaced yet, and the posting of the new
// operation "S" with its number and status-9 invoice row in one transaction.
namespace nvx::invoicing {

// The stored sale of a consumer document: its CTR header.
struct VendaCupom {
    int nped = 0;
    int nf = 0;
    int parc = 0;
    int entrega = 0;
    QString serie, caixa, cliforn, fpg, es;
    QDate dtped;
    double vlped = 0;
};

// The sale of document type `tpnf` ("NC", "CE", "CF") in the working branch: by order
// number when `nped` is not empty, else by coupon number and series. Empty when none.
std::optional<VendaCupom> AchaVendaCupom(const QString& tpnf, const QString& nped, const QString& nf,
                                         const QString& serie);

// The note text of the replacing document: "ESTA NFe SUBSTITUI O CUPOM FISCAL "
// + the type's name ("NFCe", "SAT", "Cupom") + " " + the coupon number.
QString TextoSubstituicaoCupom(const QString& nomeTipo, int numero);

// The number of the NF-e (operation "S", not cancelled, of the working branch) that
// already replaces the coupon of that note text and cash register; empty when none.
// The invoice row of the replacing NF-e keeps the note text in OBS1 and the coupon's
// cash register in OBS2.
QString NFeSubstitutaDoCupom(db::Connection& c, const QString& textoNota, const QString& caixa);

// The replacing NF-e to record: the buffers AuxCtr and AuxPed hold its header and
// items, contexto().vNPED its order number (CriaCtr), the number was reserved.
struct SubstituicaoCupom {
    int npedVenda = 0;
    QString nf, serie, cfop, natOp, arquivoXML, uf, fj, textoNota, caixa;
    QDateTime emissao;
};

// Why the recording did not happen: the posting's message, or the number of the NF-e
// that replaced the coupon meanwhile (`substituta`).
struct FalhaSubstituicao {
    QString mensagem;
    QString substituta;
};

// Posts operation "S" from the buffers and, in the same transaction, locks the sale's
// header, refuses a coupon replaced meanwhile by another workstation, and writes the
// number on the new rows with the invoice row in status 9. Shows nothing; on failure
// nothing is kept (the number's hold stays for the caller to give back).
std::optional<FalhaSubstituicao> GravaSubstituicaoCupom(const SubstituicaoCupom& s);

} // namespace nvx::invoicing
