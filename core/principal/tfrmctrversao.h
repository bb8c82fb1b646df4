#pragma once
// The version-control form: synchronisation with the update server (instruction files, version package, notes) and the support packages of the server folder.
#include "core/forms/tfrmbase.h"
#include <QString>
#include <memory>

class QByteArray;
class QLabel;

namespace nvx::core {

class ConexaoFtp;

// Everything taken from the update server is checked with VerificaAssinatura before
// it is read, run or unpacked; a file that fails counts as not downloaded and is
// deleted. The steps show their own messages.
class TFrmCtrVersao : public TFrmBase {
public:
    explicit TFrmCtrVersao(QWidget* parent = nullptr);
    ~TFrmCtrVersao() override;

    QLabel* Titulo;
    QLabel* LblStatus;
    QString DirExe;      // the server folder, with its trailing "/"
    QString DirDownload; // the same without it

    // True when the program may go on (the installation is current); false when it
    // must end (a new version was installed, or a step failed).
    bool SincronizaVersao(const QString& tipo);
    // Applies the instruction files after BASE.ARQSQL up to `ultimo`; true when
    // ARQSQL reached it.
    bool SincronizaSQL(int ultimo);
    bool GravaBackup();
    // Downloads the version notes newer than the last recorded; true when they reach
    // `versaoAtual`.
    bool SincronizaHistoricoVersao(const QString& versaoAtual, const QString& tipo = QStringLiteral("Normal"));
    // Installs the version package of `pacote` (the title) into the server folder.
    bool BaixaVersao(const QString& pacote);
    // The support libraries: nothing to fetch on this platform (true).
    bool atualizaDlls();
    bool atualizaSchemasReport(bool automatico);
    bool atualizaBoletos();
    bool DownloadSAT();

    // Downloads `arquivo` and its signature into `pasta` and verifies it, answering
    // the verified bytes in `conteudo`: the step uses them, never the file again.
    // False (and nothing left behind) when either download or the check fails.
    bool BaixaVerificado(const QString& pasta, const QString& arquivo, QByteArray& conteudo);

private:
    void status(const QString& texto);
    // Connects with the profile unless already connected to it.
    bool conecta(const QString& perfil);
    void desconecta();
    // A package of the server folder: made sure its folder exists, downloaded,
    // verified and unpacked, each failure with its own message under `caption`.
    bool pacote(const QString& caption, const QString& pasta, const QString& zip, const QString& erroPasta,
                const QString& erroBaixa);

    std::unique_ptr<ConexaoFtp> ftp_;
    QString perfil_;
    QString versaoNova_;
};

// The version synchronisation offer ("Normal" at start-up, "Menu" from the command);
// false means the program must end.
bool AtualizaVersao(const QString& tipo);

} // namespace nvx::core
