#pragma once
// The fixture of the document builder's tests: the order of PedidoTeste, and the
// fiscal component configured as the issuing service leaves it, with the company
// certificate made at run time.
#include "certificadosdeteste.h"
#include "core/testing/sistematest.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "pedidoteste.h"
#include "platform/testing/scriptedui.h"

#include <QTemporaryDir>

#include <memory>

namespace nvx::invoicing::teste {

class CriacaoNFeTest : public nvx::testing::SistemaTest, protected PedidoTeste {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The component set for NFC-e of SP with the taxpayer's security code.
    void configuraNFCe();
    // CriarXML on the fixture's component.
    QString criar(const ArgumentosNFe& a);
    // Signs the document built, checks it against the schema by xmllint and by the
    // component, verifies the signature by xmlsec1 and the key's check digit
    // computed here; empty when all pass, else what failed.
    QString confere();
    // The document built (item 0 of the component's list).
    nfe::TNFe& nota();
    // The text of the file written.
    QString arquivo(const QString& caminho) const;

    static inline std::unique_ptr<CertificadosDeTeste> certs;
    static inline QString pfx;
    std::unique_ptr<nfe::TNvNFe> nfe_;
    QTemporaryDir pasta_;
    nvx::testing::ScopedUi ui_;
};

} // namespace nvx::invoicing::teste
