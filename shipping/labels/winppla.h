#pragma once
// The Argox driver's seven calls, answered by our own PPLA job: TrueType texts
// drawn into one-bit graphics, barcodes as PPLA records, one job per label.
#include "shipping/labels/tnvetq.h"
#include <QStringList>

namespace nvx::labels {

// Coordinates, sizes and heights are hundredths of an inch from the label's
// lower-left corner (a 4-inch label is 400 wide); a text's size is the height of
// its line. Errors are ENvETQ.
class WinPpla {
public:
    // Without a device, the workstation's label printer through the raw transport.
    explicit WinPpla(std::unique_ptr<DispositivoEtiqueta> device = nullptr);

    // Starts a new job; the maker's output file name is not used.
    void CreatePrn(int selecao, const QString& arquivo);
    void Set_Darkness(int escurecimento);
    // Places the BMP file of the program folder with its lower-left corner at (x, y);
    // a missing file leaves the label without it.
    void Get_Graphic(int x, int y, int memoria, char formato, const QString& arquivo);
    // The text drawn in the font (Arial as its metric twin Liberation Sans) at (x, y).
    void Prn_Text_TrueType(int x, int y, int tamanho, const QString& fonte, int giro, int peso, int italico,
                           int sublinhado, int riscado, const QString& identificador, const QString& texto,
                           int memoria);
    // `tipo` is the PPLA barcode letter (upper case shows the code); widths of 0 are
    // the printer's own.
    void Prn_Barcode(int x, int y, int orientacao, char tipo, int fina, int larga, int altura, char modo,
                     int numerico, const QString& dados);
    // Sends the job to the printer (graphics first, then the label).
    void Print_Out(int conjunto, int copias, int copiasConjunto, int quantidade);
    void ClosePrn();

private:
    static int emDecimos(int centesimos);
    TNvETQClass& ppla() { return etq_.ETQ(); }

    TNvETQ etq_;
    QByteArray graficos_;     // the image loads of the job
    QList<QByteArray> campos_; // the label's records
};

} // namespace nvx::labels
