#pragma once
// Block C's consumer sales that are not invoices: the series-D consumer notes, the
// fiscal-printer coupons of the counter program and the SAT coupons.
#include "platform/base/currency.h"

#include "fiscal_export/sintegra/registro60.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <vector>

namespace nvx::fiscal_export::sped {

struct ExecucaoSPED;

// Whether the period has any of them to write (block C then has content even without
// invoices).
bool TemVendasConsumidor(ExecucaoSPED& x);

void Bloco_C300(ExecucaoSPED& x);
void Bloco_C400_nvcash(ExecucaoSPED& x);
void Bloco_C800(ExecucaoSPED& x);

// The fiscal printers of the run's branch with a reduction Z in the period, and their
// reductions of the period in CRZ order: both SPED files report the same ones.
struct Impressora {
    QString serie, modelo, filial;
};
std::vector<Impressora> ImpressorasComReducao(ExecucaoSPED& x);
std::vector<QVariantMap> ReducoesDe(ExecucaoSPED& x, const Impressora& ecf);

struct Totalizador {
    QString codigo;
    Currency valor;
};
// A reduction's day as the C405 of both files gives it: the totalisers above 0, the
// cancelled items counted when the day lacks its single "Can-T", the gross sales
// (every totaliser but "OPNF", with those cancelled items) and the grand total.
struct DiaReducao {
    QDate dia;
    QVariantMap z;
    std::vector<Totalizador> totais;
    Currency cancelados;
    Currency bruto;
    sintegra::ValoresReducaoZ valores;
};
DiaReducao LeDiaReducao(ExecucaoSPED& x, const Impressora& ecf, const QVariantMap& z);
QStringList LinhaC405(const DiaReducao& r);

} // namespace nvx::fiscal_export::sped
