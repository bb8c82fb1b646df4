#pragma once
// The export routines: one file generated for a numbered routine and saved, mailed
// or (the data-change routine) uploaded.
#include "core/forms/tfrmbase.h"

#include <QDate>
#include <QElapsedTimer>
#include <QStringList>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace nvx::exchange {
class ExportacaoDados;
}

namespace nvx::mail {

// What the opener of a routine hands over, for that opening only.
struct ParametrosRotEmail {
    QString vFilialDest; // destination branch (codes 2 and 6); first field of the coupon lines (7)
    QString vNFExp;      // invoice and series of the shipment (headers of 2, 4 and 6)
    QString vSerieExp;
    double vTotalExp = 0; // order total (2 and 6) or shipment value (4)
    // The event row of the event screens (codes 4 and 5): its name and e-mail.
    QString eventoNome;
    QString eventoEmail;
};

// Routine codes: 0 congress sales, 2 transfer out, 3 branch stock, 4 event stock,
// 5 data changes, 6 branch order, 7 coupon registers.
class TFrmRotEmail : public core::TFrmBase {
public:
    TFrmRotEmail(int tipo, const QString& processo, const ParametrosRotEmail& parametros = {},
                 QWidget* parent = nullptr);
    ~TFrmRotEmail() override;

    QLabel* LblProcesso = nullptr;
    QLabel* NomeArq = nullptr;
    QProgressBar* Barra1 = nullptr;
    QLabel* Label3 = nullptr; // "Período"
    QLineEdit* EdtInicio = nullptr;
    QLabel* Label4 = nullptr; // "até"
    QLineEdit* EdtFim = nullptr;
    QPushButton* BtnDisk = nullptr;
    QPushButton* BtnEmail = nullptr;
    QPushButton* BtnArq = nullptr;
    QPushButton* BtnCancelar = nullptr;
    // The save dialog: the file name it proposes.
    struct {
        QString FileName;
    } SaveDialog1;

    int Tipo = 0;
    QString sPath;       // folder of the routine's file, without a final "/"
    QString IntSite_Dir; // shared exchange folder of the data-change routine
    const ParametrosRotEmail Parametros;
    bool GeraPrimeiro = true; // "&Gravar" and "&Email" generate the file first

    void configuraTela();
    void ConfiguraExpVendaCongresso();
    void ConfiguraTransfSaida();
    void ConfiguraExportEstoque();
    void ConfiguraExpEstCrg();
    void ConfiguraExpDados();
    void ConfiguraPedfil();
    void ConfiguraExpNVCASH();
    void MontaDiretorios();
    bool GerarArquivo();
    bool GravarArquivo(const QString& destino);
    bool EnviarArquivo();
    bool GeraExpDados();
    // Uploads the data-change file over the profile "FtpSinc" and confirms the export
    // once the server has it; false after the message of what failed.
    bool upLoadArq(exchange::ExportacaoDados& exportacao);

    void BtnDiskClick();
    void BtnEmailClick();
    void BtnArqClick();

    // The message of the routine's e-mail, as its builder fills it.
    struct MensagemRotina {
        QStringList para;
        QString assunto;
        QStringList corpo;
    };
    MensagemRotina EmailExpVendaCongresso();
    MensagemRotina EmailTransfSaida();
    MensagemRotina EmailExportEstoque();
    MensagemRotina EmailExportEstCrg();
    MensagemRotina EmailExpDados();

    // The full path of the routine's file.
    QString arquivo() const;
    // The SMTP dialogue of the sendings, passwords masked (support diagnostics).
    void setRastreio(std::function<void(const QString&)> r) { rastreio_ = std::move(r); }

private:
    void FormCreate();
    void FormShow();
    void habilita(bool on);
    // The period of codes 0 and 7; false after the message of a bad one.
    bool periodo(QDate& inicio, QDate& fim);
    QString pastaRotina() const;
    void progresso(int feitos, int total);
    // Codes 0 and 7: the file is named by the period's end.
    void nomePeloFim(const QDate& fim);
    // Buttons off, the file generated while the flag is set, then `passo`.
    void entrega(const std::function<void()>& passo);

    std::function<void(const QString&)> rastreio_;
    QElapsedTimer pintura_; // since the window was last painted during a generation
};

// Opens the routine `tipo` with its process caption and the opener's parameters,
// modally; frees it when it closes.
void AbreRotEmail(int tipo, const QString& processo, const ParametrosRotEmail& parametros = {});

} // namespace nvx::mail
