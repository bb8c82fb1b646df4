/*
 * Names the kinds of value a dataset column can have.
 */
#pragma once

namespace nvx::db {

enum class FieldType { Unknown, String, Memo, Integer, LargeInt, Float, Currency, Boolean, Date, DateTime, Time, Blob };

} // namespace nvx::db
