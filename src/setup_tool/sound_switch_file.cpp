// PLACEHOLDER: replaced by the Part that owns this file.
