#pragma once
// The SAT receipt on the receipt printer: the sale, its summary or the
// cancellation, built as tagged lines in the printer's buffer and printed by
// the printer component.
#include "fiscal/printing/sat/tnvsatextratoclass.h"

#include <QStringList>

#include <memory>

namespace nvx::posprinter {
class TNvPosPrinter;
}

namespace nvx::sat {

// Whether the key's barcode goes on one line: by the printer's abilities, always, never.
enum TAutoSimNao { rAuto, rSim, rNao };

class TNvSATExtratoESCPOS : public TNvSATExtratoClass {
public:
    TAutoSimNao ImprimeChaveEmUmaLinha = rAuto;

    // The printer that receives the lines (not owned); none once it is destroyed.
    posprinter::TNvPosPrinter* PosPrinter() const;
    void SetPosPrinter(posprinter::TNvPosPrinter* impressora);

    void ImprimirExtrato(const cfe::TCFe* ACFe = nullptr) override;
    void ImprimirExtratoResumido(const cfe::TCFe* ACFe = nullptr) override;
    void ImprimirExtratoCancelamento(const cfe::TCFe* ACFe = nullptr,
                                     const cfecanc::TCFeCanc* ACFeCanc = nullptr) override;

private:
    // One receipt being built: its documents, its widths and its lines.
    struct Recibo {
        const cfe::TCFe& cfe;
        const cfecanc::TCFeCanc* canc;
        posprinter::TNvPosPrinter& impressora;
        bool resumido;
        int C, W, X;          // condensed, normal and expanded columns
        bool qrLateral;       // the QR code with the texts beside it, in page mode
        bool logoLateral;     // the logo with the issuer beside it, in page mode
        bool code128c;        // the printer draws Code 128 subset C
        QStringList linhas;
    };

    posprinter::TNvPosPrinter& ImpressoraLigada() const;
    Recibo NovoRecibo(posprinter::TNvPosPrinter& impressora, bool resumido) const;
    void Imprimir(Recibo& r) const;
    void ImprimirVenda(bool resumido);

    // The sections of the receipts, each adding its lines.
    void Cabecalho(Recibo& r) const;
    void Emitente(Recibo& r) const;
    void Teste(Recibo& r) const;
    void Consumidor(Recibo& r) const;
    void Itens(Recibo& r) const;
    void Item(Recibo& r, int indice) const;
    void Totais(Recibo& r) const;
    void Pagamentos(Recibo& r) const;
    void ObsFisco(Recibo& r) const;
    void Entrega(Recibo& r) const;
    void ObsContribuinte(Recibo& r) const;
    void Rodape(Recibo& r) const;
    void Cancelamento(Recibo& r) const;
    void LinhaSistema(Recibo& r) const;

    // The key as printed and its barcode, in one line or two.
    void Chave(Recibo& r, const QString& chave, bool semTestarLargura) const;
    void Barras(Recibo& r, const QString& chave, bool umaLinha) const;
    // The QR code alone, or beside the side text in page mode.
    static QString TagQRCode(const QString& conteudo);
    void QRCodeLateral(Recibo& r, const QString& conteudo, const QString& lateral, int linhas, bool soQR) const;

    posprinter::TNvPosPrinter* posPrinter_ = nullptr;
    std::weak_ptr<void> vidaPosPrinter_;
};

} // namespace nvx::sat
