#pragma once
// The two banded layouts of the boletos: the standard A4 page (payer's receipt
// over the compensation form) and the carnê of three boletos per page.
#include "platform/db/memdataset.h"
#include "platform/report/report.h"

#include <QHash>
#include <QImage>
#include <QStringList>
#include <vector>

namespace nvx::boleto {

class TNvBoleto;
class TNvBoletoFCClass;
class TNvCedente;
struct TNvSacado;
class TNvTitulo;

// Lives for one print run. Each report walks the titles of the engine's component
// in order; the bands fill their named elements from the current title.
class TNvBoletoFCFortesFr {
public:
    explicit TNvBoletoFCFortesFr(TNvBoletoFCClass& boletoFC);
    ~TNvBoletoFCFortesFr();
    TNvBoletoFCFortesFr(const TNvBoletoFCFortesFr&) = delete;
    TNvBoletoFCFortesFr& operator=(const TNvBoletoFCFortesFr&) = delete;

    TNvBoletoFCClass& BoletoFC;
    int Indice = 0;
    TNvTitulo* Titulo = nullptr;
    QStringList MensagemPadrao;

    nvx::report::Report LayoutBoleto;
    nvx::report::Report BoletoCarne;

    // Builds every title's bank fields, barcode and typeable line, and raises
    // before anything is rendered when a title's codes are not whole; then sets
    // both reports up to walk the titles.
    void Preparar();
    // The text an element shows for the current title.
    QString Valor(const QString& elemento) const { return valores_.value(elemento); }

private:
    struct CamposBanco {
        QString codigoCedente, nossoNumero, carteira, barras, linha;
    };

    // The title being printed, with its component and bank fields.
    struct Atual {
        const TNvBoleto& boleto;
        const TNvCedente& cedente;
        const TNvTitulo& titulo;
        const TNvSacado& sacado;
        const CamposBanco& campos;
    };
    Atual atual() const;

    void montarLayoutBoleto();
    void montarBoletoCarne();
    void selecionar(const nvx::report::ReportContext& ctx);
    void preencherComuns(const QString& sufixo);
    void preencherRecibo();
    void preencherFicha();
    void preencherCarne();

    nvx::db::MemDataSet registros_;
    std::vector<CamposBanco> campos_;
    QHash<QString, QString> valores_;
    QImage logo_;
};

} // namespace nvx::boleto
