#pragma once
// The catalog update screen: the publisher's signed packages downloaded in number order and applied.
#include "core/forms/tfrmbase.h"
#include <memory>

class QByteArray;
class QLabel;
class QProgressBar;
class QPushButton;

namespace nvx::core {
class ConexaoFtp;
}

namespace nvx::catalog {

// "Atualização Cadastro de Livros": downloads from the FTP profile "VP" every package
// "VP<n>.zip" after BASE.ULTARQ, with its signature "VP<n>.zip.sig", and applies each
// in turn; a package whose signature does not verify is deleted and stops the run
// like one that cannot be applied. The run ends when the next package is not on the
// server yet.
class TFrmImpAut : public core::TFrmBase {
public:
    explicit TFrmImpAut(QWidget* parent = nullptr);
    ~TFrmImpAut() override;

    QLabel* Data;     // BDATUAL of BASE
    QLabel* Arquivo;  // the package expected next
    QProgressBar* Barra1;
    QLabel* Qtde;     // the gauge's position
    QLabel* LblOK;    // the status line
    QPushButton* BtnOK;
    QPushButton* BtnCancelar;

    // "&Atualizar agora".
    void BtnOKClick();
    // Applies the downloaded and unpacked package `vNumarq` of the package folder
    // (its ".txt", which it deletes with the ".zip" once read); true when the whole
    // package was applied and recorded. A line that fails shows its message and
    // leaves nothing of the package.
    bool importa(int vNumarq);

    // The package folder: the server folder.
    QString Pasta;

private:
    // importa with the package text already in memory (`verificado`, unpacked from
    // the verified archive), or read from the package folder when null.
    bool importa(int vNumarq, const QByteArray* verificado);
    void mostraBase();
    void status(const QString& texto);

    std::unique_ptr<core::ConexaoFtp> ftp_;
    bool erroMostrado_ = false; // importa already told the user why it stopped
    int ignoradas_ = 0;
};

// Creates the screen, shows it modally and frees it: the main window's command and
// the start-up check of the server workstation.
void AbreImpAut();

// Whether the package after BASE.ULTARQ is on the update server (its signature
// file, a few bytes, is looked for; nothing is applied).
bool PacoteCatalogoAguardando();
// The server workstation's start-up check: the screen opens only when a package is
// waiting, so that the start-up never asks about an update there is not.
void AtualizacaoCatalogoInicio();

} // namespace nvx::catalog
