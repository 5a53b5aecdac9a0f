// edit_hooks: what a record-editing form adds to the controller's edit
// cycle: checks before and after an edit, find, print, delete, and the
// control settings at the start of an edit.
//
// A form derives from this and overrides the hooks it needs. The five
// checks allow by default (true); a check that refuses shows its own
// message, if one is wanted: the controller shows none. The controller
// calls every hook but the two set_etc_control ones through its
// dispatcher (hook_dispatch.h), which keeps the form's main table
// selected around them. Qt-free.
#pragma once

namespace balnex::editing {

class edit_hooks {
 public:
  virtual ~edit_hooks() = default;

  // First step of Modify, before the record lock. False: no modification.
  virtual bool modify_before_function() { return true; }
  // First step of Save after Modify. False: not saved, the edit goes on.
  virtual bool modify_after_function() { return true; }
  // In New, inside the transaction, with the new blank record current.
  // False: the transaction is rolled back and the form stays browsing.
  virtual bool append_before_function() { return true; }
  // First step of Save after New. False: not saved, the edit goes on.
  virtual bool append_after_function() { return true; }
  // In Delete, before the lock and the confirmation. False: nothing is
  // deleted.
  virtual bool delete_function() { return true; }
  // In Delete, once the user has confirmed and the record is locked,
  // inside the transaction that deletes the record: where a form deletes
  // what belongs to the record (a prescription's lines and occasions), so
  // that it goes only together with the record.
  virtual void delete_confirmed_function() {}
  // By Find; the record it leaves current stays current.
  virtual void find_function() {}
  // By Print; the controller makes the record current again afterwards.
  virtual void print_function() {}
  // In New, after the controls were unlocked, before the first focus.
  virtual void set_etc_control() {}
  // In Modify, at the same point.
  virtual void set_etc_control2() {}
};

}  // namespace balnex::editing
