#pragma once
// Plain text and control codes sent straight to a printer (dot-matrix labels on
// continuous forms), with the print head's line and column kept by the object.
#include "platform/device/tnvdevice.h"
#include <QByteArray>
#include <QString>

namespace nvx::labels {

class TRawPrint {
public:
    TRawPrint() = default;

    // A print queue name, or a port such as a printer device file (see PortaImpressora).
    QString PrinterName;
    // The job's name in the print queue, taken when the document is opened.
    QString Document = QStringLiteral("nvbooks");
    int Row = 0;
    int Column = 0;
    int RowsPage = 66;
    // Normal and condensed pitch of a matrix printer; no operation sends them.
    QByteArray SeqNormal = QByteArray(1, '\x12');
    QByteArray SeqCondensed = QByteArray(1, '\x0f');
    // Bytes accepted by the last write.
    quint32 xBytesWritten = 0;

    bool MatrixPrinter() const { return xIsMatrix; }
    void setMatrixPrinter(bool matriz);

    // Opens the printer and starts one raw document; false when a document was
    // already opened by this object, no printer is named or it cannot be reached.
    bool Open();
    // Hands the document to the printer: a print queue receives it as one job here.
    bool Close();
    // Line and column 0, and the printer-reset command ESC "@".
    bool InitPrinter();
    // The text in Windows-1252, one byte per character ("?" for the others).
    bool Write(const QString& xText);
    // Moves the head to the line and column with line feeds, a carriage return and
    // blanks, then writes the text.
    void Print(int xRow, int xCol, const QString& xText);
    // Why an operation failed, in Portuguese: Open and Close start it empty, a failed
    // Write keeps its reason until the next of them.
    QString Erro() const { return erro_; }

private:
    void vaiParaLinha(int linha);
    void vaiParaColuna(int coluna);
    bool escreve(const QByteArray& dados);

    bool xIsOpen = false;
    bool xIsMatrix = true;
    bool aberta_ = false;   // the printer handle is held
    bool fila_ = false;     // a print queue: the document goes as one job at Close
    QByteArray documento_;
    QString erro_;
    device::TNvDevice device_;
};

} // namespace nvx::labels
