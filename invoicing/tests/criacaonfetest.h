#pragma once
// The fixture of the document builder's tests: a branch in SP with a normal-regime
// company row, a customer, the payment forms, a product type, the accountants of two
// branches and a carrier; the order buffers open; the fiscal component configured
// as the issuing service leaves it, with the company certificate made at run time.
#include "certificadosdeteste.h"
#include "core/testing/sistematest.h"
#include "fiscal/nfe_services/tnvnfe.h"
#include "invoicing/nfe_service/argumentosnfe.h"
#include "platform/testing/scriptedui.h"

#include <QTemporaryDir>

#include <memory>

namespace nvx::invoicing::teste {

struct Item {
    QString nbook = QStringLiteral("000101");
    QString isbn = QStringLiteral("9788535902778");
    QString titulo = QStringLiteral("DOM CASMURRO");
    int qtde = 1;
    double prlista = 50;
    double prunit = 50;
    double valor = 50;
    QString cst = QStringLiteral("41");
    QString cfop = QStringLiteral("5102");
    QString orig = QStringLiteral("0");
    QString ncm = QStringLiteral("49019900");
    double baseicms = 0, aliqicms = 0, vicms = 0;
    double baseipi = 0, aliqipi = 0, vipi = 0, vst = 0;
    QString cstipi = QStringLiteral("53");
    int nregant = 0;
};

class CriacaoNFeTest : public nvx::testing::SistemaTest {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A sale "2" to customer 000123 paid "R$", number 1234 of series 1, order 5678.
    ArgumentosNFe venda() const;
    void item(const Item& i);
    void pagamento(const QString& tipo, double valor, const QDate& data, const QString& ndocto = QString());
    void totalNF(double total);
    void semPagamentos();
    // Puts DM->CF on the party.
    void parte(const QString& codigo, const QString& tipo = QStringLiteral("C"));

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
