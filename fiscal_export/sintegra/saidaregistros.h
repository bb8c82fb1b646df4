#pragma once
// The lines of a state's fiscal file written as they are built: Windows-1252, CR LF.
#include <QString>
#include <QtGlobal>

class QIODevice;
class QTextStream;

namespace nvx::fiscal_export::sintegra {

class SaidaRegistros {
public:
    // Writes into the device of the export run's stream (its save file).
    explicit SaidaRegistros(QTextStream& arquivo);
    explicit SaidaRegistros(QIODevice* dispositivo) : dispositivo_(dispositivo) {}

    // One record and its line end; a failed write raises.
    void escreve(const QString& linha);
    // The bytes written into the current device.
    qint64 bytes() const { return bytes_; }
    // Goes on in another device (the next file of a split register), from zero bytes.
    void trocaPara(QIODevice* dispositivo);
    QIODevice* dispositivo() const { return dispositivo_; }

private:
    QIODevice* dispositivo_ = nullptr;
    qint64 bytes_ = 0;
};

} // namespace nvx::fiscal_export::sintegra
