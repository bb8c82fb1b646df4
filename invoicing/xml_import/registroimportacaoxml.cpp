#include "invoicing/xml_import/registroimportacaoxml.h"
#include "invoicing/headers/servicoscabecalho.h"
#include "invoicing/xml_import/tfrmimpxmldev.h"

#include <QLabel>
#include <QPushButton>

#include <memory>

namespace nvx::invoicing {

bool RevisaItensXML(const RevisaoItensXML& r, const nfe::TNFe* nfe, QWidget* parent)
{
    std::unique_ptr<TFrmImpXML> f(r.devolucao ? new TFrmImpXMLDev(parent) : new TFrmImpXML(parent));
    f->vCF = r.cf;
    f->vFJ = r.fj;
    f->vUF = r.uf;
    f->vOP = r.vOP;
    f->vTipoUtilizacao = r.tipoUtilizacao;
    f->Contribuinte = r.contribuinte;
    f->NFe = nfe;
    f->LblOperacao->setText(r.operacao);
    f->LblCliente->setText(r.cliente);
    f->LblEndereco->setText(r.endereco);
    f->LblContato->setText(r.contato);
    f->LblCGC->setText(r.cgc);
    f->LblNF->setText(r.nf + QStringLiteral("  ") + r.valorNF);
    f->LblValorNF->clear();
    if (!r.devolucao) {
        f->BtnSubst->setEnabled(r.substituir);
        f->BtnDiv->setEnabled(r.dividir);
        f->BtnVis->setEnabled(r.cadastrar);
    }
    return f->showModal() == ui::mrOk;
}

void registraTelasImportacaoXML(std::function<const nfe::TNFe*()> documento)
{
    servicosCabecalho().RevisaItensXML = [documento = std::move(documento)](const RevisaoItensXML& r) {
        return RevisaItensXML(r, documento ? documento() : nullptr);
    };
}

} // namespace nvx::invoicing
