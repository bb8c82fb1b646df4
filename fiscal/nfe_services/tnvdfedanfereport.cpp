#include "fiscal/nfe_services/tnvdfedanfereport.h"

#include "fiscal/nfe_model/envdfeexception.h"
#include "fiscal/nfe_services/tnvnfe.h"

namespace nvx::nfe {

TNvDFeDANFeReport::~TNvDFeDANFeReport()
{
    if (TNvNFe* componente = nvNFe_) {
        nvNFe_ = nullptr;
        componente->SetDANFE(nullptr);
    }
}

void TNvDFeDANFeReport::SetNvNFe(TNvDFe* componente)
{
    if (componente == nvNFe_)
        return;
    auto* novo = dynamic_cast<TNvNFe*>(componente);
    if (componente && !novo)
        throw ENvNFeException(QStringLiteral("NvDANFE.NFE deve ser do tipo TNvNFe"));
    TNvNFe* anterior = nvNFe_;
    nvNFe_ = novo;
    if (anterior && anterior->DANFE() == this)
        anterior->SetDANFE(nullptr);
    if (novo && novo->DANFE() != this)
        novo->SetDANFE(this);
}

void TNvDFeDANFeReport::NaoImplementado(const char* operacao) const
{
    throw ENvNFeException(QLatin1StringView(operacao) + QString::fromUtf8(" não implementado em: ") + NomeClasse());
}

void TNvDFeDANFeReport::ImprimirDANFE(const TNFe*)
{
    NaoImplementado("ImprimirDANFE");
}

void TNvDFeDANFeReport::ImprimirDANFEPDF(const TNFe*)
{
    NaoImplementado("ImprimirDANFEPDF");
}

void TNvDFeDANFeReport::ImprimirEVENTO(const TNFe*)
{
    NaoImplementado("ImprimirEVENTO");
}

void TNvDFeDANFeReport::ImprimirEVENTOPDF(const TNFe*)
{
    NaoImplementado("ImprimirEVENTOPDF");
}

} // namespace nvx::nfe
