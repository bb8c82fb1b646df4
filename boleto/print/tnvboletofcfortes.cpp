/*
 * Prints the titles of the linked component through a report, in the standard or the carnê layout.
 * After the base checks, Imprimir prepares the layout and sends it one of three ways: to a PDF
 * when Filtro asks for it, else to the preview, else to a printer, with an optional choice dialog.
 * The PDF is written under a temporary name and then renamed, so `destino` never holds a partial
 * file.
 */
#include "boleto/print/tnvboletofcfortes.h"

#include "boleto/component/envboletoexception.h"
#include "boleto/component/tnvbanco.h"
#include "boleto/component/tnvboleto.h"
#include "boleto/print/tnvboletofcfortesfr.h"
#include "core/forms/tfrmpreview.h"
#include "platform/base/utf8.h"
#include "platform/ui/ui.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>

namespace nvx::boleto {

namespace {

QString tituloRelatorio(const TNvBoleto& boleto)
{
    const TNvCedente& c = boleto.Cedente();
    return QStringLiteral("Boleto - ") + boleto.Banco().Nome() + QStringLiteral(" Ag:") + c.Agencia()
        + QLatin1Char('-') + c.AgenciaDigito + QStringLiteral(" Conta:") + c.Conta() + QLatin1Char('-')
        + c.ContaDigito;
}

// The pack's progress window while pages are drawn, when there is a screen to show it on.
std::unique_ptr<QProgressDialog> progresso(nvx::report::Report& relatorio, bool mostrar)
{
    // A progress window is a widget and needs a QApplication; under a plain QCoreApplication the
    // report runs without one.
    if (!mostrar || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return nullptr;
    auto janela = std::make_unique<QProgressDialog>(u8("Gerando boletos..."), QString(), 0, 100);
    janela->setWindowTitle(u8("Aguarde"));
    janela->setMinimumDuration(500);
    // The report's callback keeps this bare pointer, so the caller must hold the returned window
    // until drawing ends.
    QProgressDialog* p = janela.get();
    relatorio.onProgress = [p](int percentual) {
        p->setValue(percentual);
        QCoreApplication::processEvents();
    };
    return janela;
}

// Writes the report into a private file beside `destino` and puts it in place only
// when complete, so a failure leaves no half-written PDF behind.
void gravarPdf(nvx::report::Report& relatorio, const QString& destino)
{
    const QFileInfo alvo(destino);
    // In the same folder as `destino`, because a rename can't cross file systems.
    QTemporaryFile temporario(alvo.absolutePath() + QStringLiteral("/.boleto-XXXXXX.pdf"));
    if (!temporario.open())
        throw ENvBoletoException(u8("Não foi possível gravar o arquivo \"%1\"").arg(destino));
    // Closing keeps the file and its name; the exporter writes to it by that name.
    temporario.close();
    if (!relatorio.exportPdf(temporario.fileName()))
        throw ENvBoletoException(u8("Não foi possível gravar o arquivo \"%1\"").arg(destino));
    // QTemporaryFile creates files only their owner can read, and the rename would carry that over
    // to the PDF.
    temporario.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                              | QFileDevice::ReadOther);
    // On POSIX this replaces an existing file in one step, whereas QFile::rename refuses to
    // overwrite.
    if (std::rename(QFile::encodeName(temporario.fileName()).constData(), QFile::encodeName(destino).constData())
        != 0)
        throw ENvBoletoException(u8("Não foi possível gravar o arquivo \"%1\"").arg(destino));
    // Only now: until here, each throw lets the destructor delete the temporary file.
    temporario.setAutoRemove(false);
}

} // namespace

void TNvBoletoFCFortes::Imprimir()
{
    // Throws when there is no link or no title, so the dereference below is valid.
    TNvBoletoFCClass::Imprimir();
    TNvBoleto& boleto = *NvBoleto();
    auto layout = std::make_unique<TNvBoletoFCFortesFr>(*this);
    layout->Preparar();
    // Refers into `layout`, which must live until the output is done.
    nvx::report::Report& relatorio = LayOut == TNvBolLayOut::lCarne ? layout->BoletoCarne : layout->LayoutBoleto;
    relatorio.title = tituloRelatorio(boleto);
    relatorio.copies = NumCopias;
    if (!PrinterName.isEmpty())
        relatorio.printerName = PrinterName;

    if (Filtro == TNvBoletoFCFiltro::fiPDF) {
        auto janela = progresso(relatorio, MostrarProgresso);
        gravarPdf(relatorio, NomeArquivo());
        return;
    }
    if (MostrarPreview) {
        nvx::core::TFrmPreview preview;
        preview.TituloRelatorio = relatorio.title;
        preview.setWindowTitle(relatorio.title);
        preview.setReport(&relatorio, relatorio.printerName);
        nvx::ui::ui().runModal(preview);
        return;
    }
    QString impressora = relatorio.printerName;
    int copias = NumCopias;
    if (MostrarSetup) {
        // The dialog gets the configured copies and can change them through the pointer; NumCopias
        // itself stays as it was.
        impressora = nvx::ui::ui().choosePrinter(u8("Imprimir boletos"), impressora, &copias);
        if (impressora.isEmpty())
            return;   // the person gave up printing
    }
    auto janela = progresso(relatorio, MostrarProgresso);
    if (!relatorio.print(impressora, copias))
        throw ENvBoletoException(u8("Não foi possível imprimir os boletos na impressora \"%1\"").arg(impressora));
}

} // namespace nvx::boleto
