#pragma once
// What the school-sales and pending-purchase reports lay out alike: the heading
// lines under the company's page header, bold captions, running sums and the
// detail columns.
#include <QString>
#include <QList>
#include <QStringList>
#include "platform/report/report.h"

namespace nvx::db {
class DataSet;
}
namespace nvx::core {
class TFrmModRel;
}
namespace nvx::report {
class ReportBand;
}

namespace nvx::consignment {

// "&Visualizar" previews the report, the print button prints it; nothing without one.
void MostraRelatorio(core::TFrmModRel* r, bool visualizar);

// The report's name, its title (also the window's) over `dados`, and the heading
// lines below the company's page header.
void IniciaRelatorio(core::TFrmModRel& r, const char* nome, const QString& titulo, db::DataSet& dados,
                     const QStringList& linhas);

// The group of each publisher name, headed "Editora: " code " - " name; the footer
// reads the name as the group's key.
report::Report::Group& GrupoEditora(core::TFrmModRel& r, db::DataSet& dados, bool comCabecalho = true);

// The first line in bold and centred, the others centred below it; empty lines
// are left out.
void LinhasTitulo(core::TFrmModRel& r, const QStringList& linhas);

// A bold caption.
report::ReportElement& Rotulo(report::ReportBand& banda, const QString& nome, const QString& texto, qreal x, qreal w);

// The running sum of `campo` over the rows, cleared after the footer of `grupo`
// prints (-1: the whole report), right-aligned with `decimais`.
report::ReportElement& Soma(core::TFrmModRel& r, report::ReportBand& banda, const QString& nome, const QString& campo,
                            qreal x, qreal w, int grupo, int decimais);

// What the screen of sales to schools hands its reports beside the rows.
struct OpcoesVendasEscola {
    QStringList titulo;     // the heading lines
    double frete = 0;
    bool comFrete = false;  // the freight total printed
    bool resumido = false;  // group footers only
    bool porAlunos = false; // the detailed report by grade and student
    bool comSerie = false;  // a grade chosen
    bool porData = false;   // the value per day
};

// A number and "%", as the reports print percents ("##0.0%").
QString Percentual(double valor);
// valor / total × 100, 0 without a total.
double Parte(double valor, double total);

// The grade groups of the reports per student: the header "Série/Turma:" and the
// grade, the running number "#" and "Nome do Aluno" (or "NÃO IDENTFICADO") on each
// line; `resumido` hides headers and lines.
void GrupoSerie(core::TFrmModRel& r, db::DataSet& dados, bool resumido);

struct SomaSerie {
    const char* campo;
    qreal x, w;
    int decimais;
};
// "Total da Série/Turma:" with the sums in the grade footer; "Totais:" with the
// same in the summary and, `espaco` below them, "Qtde Alunos:".
void TotaisSerie(core::TFrmModRel& r, const QList<SomaSerie>& somas, qreal espaco);

// In the summary at `y`: `rotulo`, list minus sales under the sales column and its
// percent of the list beside it.
void LinhaDesconto(core::TFrmModRel& r, const char* rotulo, const QString& lista, const QString& vendas, qreal xLista,
                   qreal xVendas, qreal y);

// The date of a date-and-time field, as the reports print dates.
report::ReportElement::ValueFn CampoData(const QString& campo);

} // namespace nvx::consignment
