#pragma once
// The thermal label layouts: shipping labels on Argox and Zebra printers and
// three-across product labels on Argox and Bematech printers, over the label engine.
#include "shipping/labels/tnvetq.h"

namespace nvx::labels {

class TFrmNvEtq {
public:
    // Without a device, the label printer is reached through the raw transport.
    explicit TFrmNvEtq(std::unique_ptr<DispositivoEtiqueta> device = nullptr);

    TNvETQ NvETQ;

    // "Argox" chooses PPLA, "Zebra" and anything else EPL2; the port is the
    // workstation's label printer. Raises ENvETQ when the printer is not found.
    void Ativar(const QString& modImpressora);
    void Desativar();
    // The queued label, one copy with a feed of 600.
    void Imprimir();

    // One shipping label each; "ENTREGA NA ESCOLA" in vTransp marks a delivery at
    // the student's school.
    void ImpEtiqArgoxP(const QString& vNome, const QString& vEnd, const QString& vBairro, const QString& vCEPCIDUF,
                       const QString& vCEP, const QString& vNomeEmpr, const QString& vEndEmpr,
                       const QString& vCepEmpr, const QString& vNF, const QString& vTransp, const QString& vPeso,
                       const QString& vCodigo, const QString& vAluno);
    void ImpEtiqArgox2(const QString& vNome, const QString& vEnd, const QString& vBairro, const QString& vCEPCIDUF,
                       const QString& vCEP, const QString& vNomeEmpr, const QString& vEndEmpr,
                       const QString& vCepEmpr, const QString& vNF, const QString& vTransp, const QString& vPeso);
    // The volume, student and layout values are accepted and not printed.
    void ImpEtiqZebra(const QString& vNome, const QString& vEnd, const QString& vBairro, const QString& vCEPCIDUF,
                      const QString& vCEP, const QString& vNomeEmpr, const QString& vEndEmpr,
                      const QString& vCepEmpr, const QString& vNF, const QString& vTransp, const QString& vPeso,
                      const QString& Netiq, const QString& QtCx, const QString& vAluno, const QString& vSerie,
                      int Modelo);

    // One cell (column 1..3) of a three-across product label: column 1 activates,
    // column 3 prints and deactivates; the caller prints an incomplete last row.
    void ImpCBArgoxP(int Col, const QString& Tit, const QString& CodBarras);
    void ImpBematech3(int Col, const QString& Tit, const QString& CodBarras);

private:
    void texto(int vertical, int horizontal, const QString& t, int multiplicadorH = 1);
    void barras(int vertical, int horizontal, const QString& dados);
    void carregaLogo();
    void destinatario(const QString& modelo, const QString& vNome, const QString& vEnd, const QString& vBairro,
                      const QString& vCEPCIDUF, const QString& vCEP, const QString& vNF, const QString& vTransp,
                      const QString& vPeso);
};

} // namespace nvx::labels
