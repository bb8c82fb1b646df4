#pragma once
#include "core/forms/tfrmbase.h"
#include <QStringList>
#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace nvx::exchange {
class TFrmFtp;
}
namespace nvx::exchange::catalog_data {
class ExportacaoCatalogo;
}

namespace nvx::exchange::webshop {

class EstoqueSite;
class LogSiteArquivo;

// "Integração com site": one run of the web-shop exchange. It fetches the numbered
// order files the shop left on the company's FTP server (or takes one file from
// disk), imports them, and sends back the catalog data file, the changed stock and
// the status history. The run stops at the first step that fails, with that step's
// message; "Integração efetuada com sucesso!" shows only when every file reached the
// server.
class TFrmIntSite : public core::TFrmBase {
public:
    explicit TFrmIntSite(QWidget* parent = nullptr);
    ~TFrmIntSite() override;

    void RBFtpClick();
    void RBArqClick();
    void BtnSelArqClick();
    void BtnOKClick();
    void BtnListaPedClick();

    // The steps of the run, each false when the run must end.
    bool DownLoadArq();
    bool ImportaDados();
    bool GeraExpDados();
    bool UpLoadExpDados();
    bool GeraExportEstoque();
    bool UpLoadEstoque();
    bool GeraLogSite();
    bool UpLoadLogSite();

    bool TemSincRawe();
    bool TemNVPLACE();

    QRadioButton* RBFtp;
    QRadioButton* RBArq;
    QLineEdit* NomeArq;
    QToolButton* BtnSelArq;
    QLabel* UltSincr;
    QLabel* LbProc;
    QProgressBar* Barra1;
    QProgressBar* Barra2;
    QLabel* qtde;
    QLabel* LbNped;
    QLabel* LblOK;
    QPushButton* BtnOK;
    QPushButton* BtnListaPed;
    QPushButton* BtnCancelar;

    // The exchange folder, with its trailing "/".
    QString Pasta;
    // Order files to import in this run.
    int Pendentes = 0;
    // What the run passed over or left unsent, shown at its end.
    QStringList Resumo;

protected:
    void formShow() override;
    void formClose() override;

private:
    void FormCreate();
    void mostraArquivosAtuais();
    void etapa(const QString& rotulo);
    void avanca(int passos);
    bool modoArquivo() const;
    bool estoqueDispensado();
    int snv();
    TFrmFtp& ftp();
    void progresso(const QString& rotulo, int posicao, int maximo);

    std::unique_ptr<TFrmFtp> ftp_;
    std::unique_ptr<catalog_data::ExportacaoCatalogo> catalogo_;
    std::unique_ptr<EstoqueSite> estoque_;
    std::unique_ptr<LogSiteArquivo> log_;
    int primeiro_ = 0;
    bool semConexaoLog_ = false;
    bool abortado_ = false;
};

// Registers the screen "TFrmIntSite".
void registraTelaIntSite();

} // namespace nvx::exchange::webshop
