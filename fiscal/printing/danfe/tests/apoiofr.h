#pragma once
// What the tests of the report-file DANFE share: the component linked to a
// fiscal component with the shipped definitions, the PDF read back, and the
// message of a step that fails.
#include "fiscal/nfe_services/tnvnfe.h"
#include "fiscal/printing/danfe/tnvnfedanfefr.h"
#include "platform/testing/scriptedui.h"

#include <QString>
#include <QTemporaryDir>
#include <functional>

#include <gtest/gtest.h>

namespace nvx::nfe {
class TEventoNFe;
}

namespace nvx::danfe::teste {

// The shipped definitions, reached through a folder name of another case, as
// the issuing service names them.
extern const QString DefinicaoDanfe;
extern const QString DefinicaoEventos;
extern const QString SistemaTeste;
// The access key of the stored events of the tests' data folder.
extern const QString ChaveEventos;

// Appends to the list the stored event `arquivo` of the tests' data folder
// (cce- or canc-procEventoNFe.xml), once it validates against the event
// schema the program ships.
::testing::AssertionResult LerEventoValidado(nfe::TEventoNFe& lista, const char* arquivo);

// The component with both definitions, the test credit line, no progress
// window and its PDFs in a folder of its own, linked to a fiscal component;
// every message box is scripted.
class ImpressaoFR : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    QTemporaryDir dir;
    nfe::TNvNFe nvnfe;
    TNvNFeDANFEFR danfe;
    nvx::testing::ScopedUi ui;
};

// The message of the DANFE error the step raises; "(nenhum erro)" when none.
QString MensagemDoPasso(const std::function<void()>& passo);
// The text of the PDF with its layout kept (lines as printed).
QString TextoDoPdf(const QString& pdf);
// The codes zbar finds on the first page rendered at 300 dpi into `pasta`
// ("CODE-128:3524..."), one a line.
QString CodigosDoPdf(const QString& pdf, const QString& pasta);

// Whether the text read back shows the correction letter's conditions of use
// with the clauses after "com:" one a line.
bool CondicoesDeUsoEmLinhas(const QString& texto);

} // namespace nvx::danfe::teste
