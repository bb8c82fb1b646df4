/*
 * Copies the rows of a dataset into memory and later rebuilds the dataset from that copy. The
 * constructor notes the names of the data fields and then stores one list of values per row;
 * restoring deletes whatever the buffer holds by then and appends the stored rows. Values and
 * fields are paired by position in `campos_`, so both keep the same order.
 */
#include "sales/pedido/retratobuffer.h"
#include "platform/db/dataset.h"
#include "platform/db/field.h"

namespace nvx::sales {

namespace {

// The buffer with its filter off for the scope, so that every row is seen.
class SemFiltro {
public:
    explicit SemFiltro(db::DataSet& ds) : ds_(ds), filtrado_(ds.filtered()) { ds_.setFiltered(false); }
    ~SemFiltro() { ds_.setFiltered(filtrado_); }
    SemFiltro(const SemFiltro&) = delete;
    SemFiltro& operator=(const SemFiltro&) = delete;

private:
    db::DataSet& ds_;
    bool filtrado_;
};

} // namespace

RetratoBuffer::RetratoBuffer(db::DataSet& ds) : ds_(ds), ativo_(ds.active())
{
    if (!ativo_)
        return;
    // Fields of any other kind are neither stored nor written back.
    for (int i = 0; i < ds_.fieldCount(); ++i)
        if (ds_.field(i).kind() == db::Field::Kind::Data)
            campos_ << ds_.field(i).name();
    SemFiltro semFiltro(ds_);
    for (ds_.first(); !ds_.eof(); ds_.next()) {
        QVariantList valores;
        for (const QString& c : campos_)
            valores << ds_[c].value();
        linhas_.push_back(std::move(valores));
    }
    ds_.first();
}

void RetratoBuffer::restaura()
{
    if (!ativo_ || !ds_.active())
        return;
    if (ds_.editing())
        ds_.cancel();
    SemFiltro semFiltro(ds_);
    ds_.disableControls();
    // The filter has to be off by now: rows it hid would escape the deletion and stay beside the
    // restored ones.
    while (!ds_.isEmpty()) {
        ds_.first();
        ds_.remove();
    }
    for (const QVariantList& valores : linhas_) {
        ds_.append();
        for (int i = 0; i < campos_.size(); ++i)
            ds_[campos_.at(i)] = valores.at(i);
        ds_.post();
    }
    ds_.first();
    ds_.enableControls();
}

} // namespace nvx::sales
