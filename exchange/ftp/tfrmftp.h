#pragma once
// The one FTP client of the program: connection profiles by operation, transfers in the profile's folder, unpacking.
#include "core/forms/tfrmbase.h"
#include "core/principal/conexaoftp.h"
#include "platform/net/ftpclient.h"

#include <QDate>
#include <functional>

class QLabel;
class QProgressBar;

namespace nvx::exchange {

// Created by its caller for one job: Conectar with an operation name, transfers of
// single files, Desconectar. The operations never raise and never touch the
// caption, LblStatus or Barra1, which callers that show the form set themselves.
class TFrmFtp : public core::TFrmBase, public core::ConexaoFtp {
public:
    explicit TFrmFtp(QWidget* parent = nullptr);
    ~TFrmFtp() override;

    // The profile of the last Conectar. Pass, Pass2 and Pass3 stay as stored
    // (protected at rest) and are revealed only into the login.
    QString Host, User, Pass, Dir;
    QString Host2, User2, Pass2, Dir2;
    QString Host3, User3, Pass3, Dir3;
    bool FtpPassivo = false;

    QLabel* LblStatus = nullptr;
    QProgressBar* Barra1 = nullptr;
    QLabel* Image1 = nullptr;

    void ConfigFTP(const QString& Operacao);
    bool Conectar(const QString& Operacao) override;
    bool Conectado() const override { return ftp_.conectado(); }
    void Desconectar() override;
    bool Baixar(const QString& DirLocal, const QString& Arquivo) override;
    bool Subir(const QString& DirLocal, const QString& Arquivo);
    bool Excluir(const QString& Arquivo);
    // Connects with the profile of `Operacao`, replaces the remote `Remoto` with the
    // local file `Local` and disconnects: 1 done, 0 the transfer failed, -1 no
    // connection (already reported by Conectar).
    int Publicar(const QString& Operacao, const QString& Local, const QString& Remoto);
    bool Descompactar(const QString& DirLocal, const QString& Arquivo);
    // −1 file not obtained or not read, 0 the loaded tables are current, 1 or 2 an
    // update is due ("IBPT/CEST": 2 when the IBPT date differs, 1 when only CEST;
    // otherwise 1 when the ICMS date differs, 2 when only FCP).
    int Checa_VerImp(const QString& Operacao, const QString& DirExe, const QString& Dir_Local, const QString& Tabela,
                     const QString& Tipo, QString& Ver_IBPT, QDate& DtIBPT, QDate& DtCEST, QDate& DtICMS, QDate& DtFCP);

    // The protocol client itself (the letterhead upload appends through it).
    net::FtpClient& IdFTP() { return ftp_; }
    // A plain file name: not empty, no "/", "\", ".." or control characters.
    static bool NomeSimples(const QString& Arquivo);
    // The dialogue of every connection, passwords masked (support diagnostics).
    void setRastreio(std::function<void(const QString&)> r) { ftp_.setRastreio(std::move(r)); }

private:
    bool tenta(const QString& host, const QString& usuario, const QString& senhaGuardada, const QString& pasta, bool ipv6);

    net::FtpClient ftp_;
    bool passivo_ = false; // the client's passive mode: once on, it stays on
};

} // namespace nvx::exchange
