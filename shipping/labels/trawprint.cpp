/*
 * Sends text to a printer while tracking line and column, in the order Open, prints, Close. For a
 * print queue, escreve collects the bytes in documento_ and Close sends them as one job; for other
 * ports each write goes out at once. ENvDevice exceptions end here as a false result and a text in
 * erro_.
 */
#include "shipping/labels/trawprint.h"
#include "platform/base/utf8.h"
#include "platform/base/windows1252.h"
#include "platform/device/enverror.h"
#include "shipping/labels/portaimpressora.h"

namespace nvx::labels {

void TRawPrint::setMatrixPrinter(bool matriz)
{
    xIsMatrix = matriz;
    SeqNormal = QByteArray(1, '\x12');
    SeqCondensed = QByteArray(1, '\x0f');
}

bool TRawPrint::Open()
{
    erro_.clear();
    // xIsOpen is set by a successful Open and not reset by Close, so an object prints one
    // document; after a failed Open it may be tried again.
    if (xIsOpen || PrinterName.trimmed().isEmpty()) {
        erro_ = xIsOpen ? u8("o documento já foi aberto") : u8("nenhuma impressora definida");
        return false;
    }
    if (Document.isEmpty())
        Document = QStringLiteral("nvbooks");
    try {
        device_.setPorta(PortaImpressora(PrinterName));
        device_.setNomeDocumento(Document);
        device_.ativar();
    } catch (const device::ENvDevice& e) {
        erro_ = e.message();
        return false;
    }
    const device::TNvDeviceType tipo = device_.tipo();
    fila_ = tipo == device::TNvDeviceType::dtSpool || tipo == device::TNvDeviceType::dtDesconhecido;
    documento_.clear();
    Row = 0;
    Column = 0;
    aberta_ = true;
    xIsOpen = true;
    return true;
}

bool TRawPrint::Close()
{
    erro_.clear();
    if (!aberta_)
        return false;
    // Cleared before sending, so after a failed Close a second call returns false without sending
    // again.
    aberta_ = false;
    try {
        if (fila_)
            device_.enviaString(documento_);
        device_.desativar();
    } catch (const device::ENvDevice& e) {
        erro_ = e.message();
        return false;
    }
    return true;
}

bool TRawPrint::escreve(const QByteArray& dados)
{
    xBytesWritten = 0;
    if (!aberta_)
        return false;
    if (fila_) {
        documento_ += dados;
    } else {
        try {
            device_.enviaString(dados);
        } catch (const device::ENvDevice& e) {
            erro_ = e.message();
            return false;
        }
    }
    xBytesWritten = quint32(dados.size());
    return true;
}

bool TRawPrint::Write(const QString& xText)
{
    return escreve(toWindows1252(xText));
}

bool TRawPrint::InitPrinter()
{
    Row = 0;
    Column = 0;
    escreve("\x1b@");
    return true;
}

void TRawPrint::vaiParaLinha(int linha)
{
    if (linha < Row) {
        // Top of the next form: line feeds to its end and back to column 0.
        vaiParaLinha(RowsPage);
        vaiParaColuna(0);
        Row = 0;
        Column = 0;
    }
    if (linha > Row)
        escreve(QByteArray(linha - Row, '\n'));
    Row = linha;
}

void TRawPrint::vaiParaColuna(int coluna)
{
    if (coluna < Column) {
        escreve("\r");
        Column = 0;
    }
    if (coluna > Column)
        escreve(QByteArray(coluna - Column, ' '));
    Column = coluna;
}

void TRawPrint::Print(int xRow, int xCol, const QString& xText)
{
    vaiParaLinha(xRow);
    vaiParaColuna(xCol);
    // Column moves by the bytes written, which equal the characters because Windows-1252 takes one
    // byte for each; after a failed write it stays.
    if (Write(xText))
        Column += int(xBytesWritten);
}

} // namespace nvx::labels
